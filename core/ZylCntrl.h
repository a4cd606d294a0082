#pragma once

// Controllers turn a view's mouse and key input into motion of a camera, a node or an object.

#include <array>

#include "core/ZylCam.h"

namespace korvu {

/// What a controller can do. Directions are those of the camera.
enum TZylControllerAction : int {
    caMoveLeft,
    caMoveRight,
    caMoveUp,
    caMoveDown,
    caMoveForward,
    caMoveBack,
    caTurnLeft,
    caTurnRight,
    caTurnUp,
    caTurnDown,
    caRollLeft,
    caRollRight,
    caReset,
    caAdjust,
};
inline constexpr int kActionCount = caAdjust + 1;

/// Besides a TShortCut, a binding can be none, or a mouse axis: the motion along X or Y during a drag with the
/// primary ("left") or the secondary button.
inline constexpr int kNoBinding = -1;
inline constexpr int kMouseLeftX = 0x10000, kMouseLeftY = 0x20000, kMouseRightX = 0x30000, kMouseRightY = 0x40000;
inline constexpr int SpecialCommands[] = {kMouseLeftX, kMouseLeftY, kMouseRightX, kMouseRightY};
inline constexpr std::string_view SpecialCommandStrings[] = {"MouseLeftX", "MouseLeftY", "MouseRightX", "MouseRightY"};

/// The key or mouse axis that each action is bound to; at first none. Its changes give no notice.
class TZylControllerActions : public TZylProperty {
    KORVU_CLASS
public:
    TZylControllerActions() { bindings_.fill(kNoBinding); }

    /// All four raise EListError for an index that is no TZylControllerAction.
    int GetBinding(int index) const;
    void SetBinding(int index, int value);
    /// The binding as text: a shortcut such as "Shift+Left", a mouse axis, or "(None)", for which an empty text
    /// may stand. Letter case does not matter, and any other text is ignored.
    std::string GetAction(int index) const;
    void SetAction(int index, std::string_view text);

    /// Copies the moves and the turns, but neither `Reset` nor `Adjust`.
    void Assign(const TPersistent* source) override;

private:
    std::array<int, kActionCount> bindings_;
};

/// The base of all controllers. A camera moves and turns in its own frame; any other component does so as seen
/// through `Camera`, and stays where it is without one. No setter gives a notice.
class TZylCustomController : public TZylComponent {
    KORVU_CLASS
public:
    /// Binds R to `Reset` and A to `Adjust`.
    explicit TZylCustomController(TComponent* owner);

    /// What is moved. Its present place becomes the home of Reset; a camera also fills an empty `Camera`.
    TZylTransformed* Controlled() const { return controlled_.Get(); }
    virtual void SetControlled(TZylTransformed* value);
    /// It also fills an empty `Controlled`, and then takes the camera's present place as the home, but does not
    /// impose an order on its transformation as SetControlled may.
    TZylCamera* Camera() const { return camera_.Get(); }
    void SetCamera(TZylCamera* value);
    TZylControllerActions& Actions() { return actions_; }
    const TZylControllerActions& Actions() const { return actions_; }

    /// One step, in scene units and in degrees: a key press, or a drag of 30 pixels. A value that is not positive
    /// is ignored.
    double StepLength() const { return stepLength_; }
    void SetStepLength(double value);
    double TurnAngle() const { return turnAngle_; }
    void SetTurnAngle(double value);
    /// Makes the right mouse button the primary one.
    bool SwitchButtons() const { return switchButtons_; }
    void SetSwitchButtons(bool value) { switchButtons_ = value; }

    /// Performs `amount` steps of a TZylControllerAction. False for another number, or when nothing is controlled.
    virtual bool DoAction(int action, double amount);
    /// Axis 0 is X; one outside 0..2 is ignored.
    void MoveXYZ(double amount, int axis);
    void MoveX(double amount) { MoveXYZ(amount, 0); }
    void MoveY(double amount) { MoveXYZ(amount, 1); }
    void MoveZ(double amount) { MoveXYZ(amount, 2); }
    void TurnXYZ(double angle, int axis);
    void TurnX(double angle) { TurnXYZ(angle, 0); }
    void TurnY(double angle) { TurnXYZ(angle, 1); }
    void TurnZ(double angle) { TurnXYZ(angle, 2); }
    /// Goes back to the home.
    void Reset();
    /// Levels: the angles about X and Z become 0.
    void Adjust();

    /// The view passes its input to these. True asks it for a frame.
    virtual bool HandleKey(TKey key, TShiftState shift);
    virtual bool HandleMouseMove(TShiftState shift, int x, int y);
    virtual bool HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);

    /// Does not copy `Camera`.
    void Assign(const TPersistent* source) override;

protected:
    /// The transformation of `Controlled`; null when there is none.
    TZylTransformation* Target() const;
    /// Its Y translation. Without one it reads as 0 and cannot be set.
    double EyeHeight() const;
    void SetEyeHeight(double value);
    /// Adds to its angle about Y.
    void TurnHeading(float angle);

private:
    enum class TDrag { None, Primary, Secondary };

    /// The camera whose axes give the directions; null when nothing can move.
    TZylCamera* Viewer() const;

    TLink<TZylTransformed> controlled_;
    TLink<TZylCamera> camera_;
    TZylControllerActions actions_;
    TZylTransformation home_;
    double stepLength_ = 0.1;
    double turnAngle_ = 1;
    bool switchButtons_ = false;
    TDrag drag_ = TDrag::None;
    TPoint lastMouse_;
};

/// A drag with the primary button turns, one with the secondary button moves sideways and in depth. The up and down
/// arrows move vertically, the other two roll.
class TZylMouseController : public TZylCustomController {
    KORVU_CLASS
public:
    explicit TZylMouseController(TComponent* owner);
};

/// A walker: the arrow keys walk and turn, Page Up and Page Down look up and down.
class TZylPersonController : public TZylCustomController {
    KORVU_CLASS
public:
    explicit TZylPersonController(TComponent* owner);

    using TZylCustomController::EyeHeight;
    using TZylCustomController::SetEyeHeight;

    /// Turns about the controlled component's own X axis, in degrees.
    void NodHead(float angle);
    void HeadForward() { Adjust(); }

    void Assign(const TPersistent* source) override;
};

/// A vehicle in the XZ plane. The arrow keys steer, accelerate and brake, whatever `Actions` says; the program calls
/// Move to advance it. Speeds are scene units per Move.
class TZylCarController : public TZylCustomController {
    KORVU_CLASS
public:
    using TZylCustomController::TZylCustomController;

    /// Gives the component the order toRotTraSca.
    void SetControlled(TZylTransformed* value) override;
    using TZylCustomController::EyeHeight;
    using TZylCustomController::SetEyeHeight;

    /// Held between `ReverseSpeed` and `MaxSpeed`.
    float CurrentSpeed() const { return currentSpeed_; }
    void SetCurrentSpeed(float value);
    /// A positive value is ignored.
    float ReverseSpeed() const { return reverseSpeed_; }
    void SetReverseSpeed(float value);
    /// The rest ignore a negative value.
    float MaxSpeed() const { return maxSpeed_; }
    void SetMaxSpeed(float value);
    /// What one key press does. The car's `TurnAngle` hides the base's.
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float value);
    float Braking() const { return braking_; }
    void SetBraking(float value);
    float TurnAngle() const { return steering_; }
    void SetTurnAngle(float value);

    void Turn(float angle) { TurnHeading(angle); }
    /// The sign of the value does not matter.
    void Accelerate(float value) { SetCurrentSpeed(currentSpeed_ + std::abs(value)); }
    void Brake(float value) { SetCurrentSpeed(currentSpeed_ - std::abs(value)); }
    void Stop() { currentSpeed_ = 0; }
    /// Along +Z at a heading of 0, along -X at one of 90 degrees.
    void Move();

    bool HandleKey(TKey key, TShiftState shift) override;
    void Assign(const TPersistent* source) override;

private:
    float currentSpeed_ = 0;
    float maxSpeed_ = 1;
    float reverseSpeed_ = 0;
    float acceleration_ = 0.05F;
    float braking_ = 0.1F;
    float steering_ = 1;
};

enum TZylPresentationMode { pmStop, pmLeft, pmRight };
inline constexpr std::string_view TZylPresentationModeStr[] = {"pmStop", "pmLeft", "pmRight"};

/// A turntable. The left and right arrows choose the direction, End stops it, and the other two arrows change the
/// distance, whatever `Actions` says; the program calls Present to turn it.
class TZylPresentationController : public TZylCustomController {
    KORVU_CLASS
public:
    using TZylCustomController::TZylCustomController;

    /// Gives the component the order toTraRotSca.
    void SetControlled(TZylTransformed* value) override;
    using TZylCustomController::EyeHeight;
    using TZylCustomController::SetEyeHeight;
    /// The same for the Z translation.
    float Distance() const;
    void SetDistance(float value);

    /// Degrees per Present, hiding the base's, and scene units per key press. A negative value is ignored.
    float TurnAngle() const { return angleStep_; }
    void SetTurnAngle(float value);
    float DistanceStep() const { return distanceStep_; }
    void SetDistanceStep(float value);
    TZylPresentationMode Mode() const { return mode_; }
    void SetMode(TZylPresentationMode value) { mode_ = value; }

    void Present();

    bool HandleKey(TKey key, TShiftState shift) override;
    /// Of its own properties it takes only `TurnAngle`, and that from a person controller.
    void Assign(const TPersistent* source) override;

private:
    float angleStep_ = 1;
    float distanceStep_ = 0.1F;
    TZylPresentationMode mode_ = pmStop;
};

}  // namespace korvu
