#include "core/ZylCntrl.h"

#include <algorithm>

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZylMouseController::Class()}) &&
                        RegisterClasses({&TZylPersonController::Class(), &TZylCarController::Class(),
                                         &TZylPresentationController::Class()});

constexpr std::string_view kNoBindingText = "(None)";
constexpr double kPixelsPerStep = 30;

struct TMotion {
    int Axis;
    double Sign;
};
/// The six moves and the six turns, by TZylControllerAction.
constexpr TMotion kMotions[] = {{0, 1}, {0, -1}, {1, -1}, {1, 1}, {2, 1},  {2, -1},
                                {1, 1}, {1, -1}, {0, -1}, {0, 1}, {2, -1}, {2, 1}};

/// 0 when the text names no binding.
int TextToBinding(std::string_view text) {
    if (text.empty() || SameText(text, kNoBindingText)) return kNoBinding;
    for (std::size_t i = 0; i < std::size(SpecialCommands); ++i)
        if (SameText(text, SpecialCommandStrings[i])) return SpecialCommands[i];
    return TextToShortCut(text);
}

std::string BindingToText(int binding) {
    if (binding == kNoBinding) return std::string(kNoBindingText);
    for (std::size_t i = 0; i < std::size(SpecialCommands); ++i)
        if (binding == SpecialCommands[i]) return std::string(SpecialCommandStrings[i]);
    return binding >= 0 && binding <= 0xFFFF ? ShortCutToText(binding) : std::string();
}

TPublished ActionProperty(std::string_view name, TZylControllerAction action) {
    using T = TZylControllerActions;
    return {name,
            TPublished::TValue{
                [=](const TPersistent& object) { return static_cast<const T&>(object).GetAction(action); },
                [=](TPersistent& object, std::string_view text) { static_cast<T&>(object).SetAction(action, text); },
                std::nullopt}};
}

/// The steps mean nothing without the order and `Invert`, which the first move or turn rewrites.
void CopyPlacement(const TZylTransformation& from, TZylTransformation& to) {
    to.SetInvert(from.Invert());
    to.SetOrder(from.Order());
    to.Assign(&from);
}

void Bind(TZylControllerActions& actions, std::initializer_list<std::pair<TZylControllerAction, int>> bindings) {
    for (const auto& [action, binding] : bindings) actions.SetBinding(action, binding);
}

}  // namespace

const TClass& TZylControllerActions::Class() {
    static const TPublished table[] = {
        ActionProperty("MoveLeft", caMoveLeft),
        ActionProperty("MoveRight", caMoveRight),
        ActionProperty("MoveUp", caMoveUp),
        ActionProperty("MoveDown", caMoveDown),
        ActionProperty("MoveForward", caMoveForward),
        ActionProperty("MoveBack", caMoveBack),
        ActionProperty("TurnLeft", caTurnLeft),
        ActionProperty("TurnRight", caTurnRight),
        ActionProperty("TurnUp", caTurnUp),
        ActionProperty("TurnDown", caTurnDown),
        ActionProperty("RollLeft", caRollLeft),
        ActionProperty("RollRight", caRollRight),
        ActionProperty("Reset", caReset),
        ActionProperty("Adjust", caAdjust),
    };
    static const TClass info = Describe<TZylControllerActions, TZylProperty>("TZylControllerActions", table);
    return info;
}

int TZylControllerActions::GetBinding(int index) const {
    CheckIndex(index, bindings_.size());
    return bindings_[index];
}

void TZylControllerActions::SetBinding(int index, int value) {
    CheckIndex(index, bindings_.size());
    bindings_[index] = value;
}

std::string TZylControllerActions::GetAction(int index) const { return BindingToText(GetBinding(index)); }

void TZylControllerActions::SetAction(int index, std::string_view text) {
    const int binding = TextToBinding(text);
    SetBinding(index, binding != 0 ? binding : GetBinding(index));
}

void TZylControllerActions::Assign(const TPersistent* source) {
    if (const auto* actions = dynamic_cast<const TZylControllerActions*>(source))
        for (int action = 0; action < caReset; ++action) bindings_[action] = actions->bindings_[action];
}

const TClass& TZylCustomController::Class() {
    using T = TZylCustomController;
    static const TPublished table[] = {
        Reference("Controlled", &T::Controlled, &T::SetControlled),
        Nested("Actions", &T::Actions),
        Reference("Camera", &T::Camera, &T::SetCamera),
    };
    static const TClass info = Describe<T, TZylComponent>("TZylCustomController", table);
    return info;
}

TZylCustomController::TZylCustomController(TComponent* owner) : TZylComponent(owner) {
    Bind(actions_, {{caReset, 'R'}, {caAdjust, 'A'}});
}

void TZylCustomController::SetControlled(TZylTransformed* value) {
    controlled_ = value;
    if (!camera_) camera_ = dynamic_cast<TZylCamera*>(value);
    if (value) CopyPlacement(value->Transformation(), home_);
}

void TZylCustomController::SetCamera(TZylCamera* value) {
    camera_ = value;
    if (controlled_ || !value) return;
    // Home would otherwise be a placement that the camera never had, and Reset would take it to the origin.
    controlled_ = value;
    CopyPlacement(value->Transformation(), home_);
}

void TZylCustomController::SetStepLength(double value) {
    if (value > 0) stepLength_ = value;
}

void TZylCustomController::SetTurnAngle(double value) {
    if (value > 0) turnAngle_ = value;
}

TZylTransformation* TZylCustomController::Target() const {
    return controlled_ ? &Controlled()->Transformation() : nullptr;
}

TZylCamera* TZylCustomController::Viewer() const {
    if (auto* camera = dynamic_cast<TZylCamera*>(Controlled())) return camera;
    return controlled_ ? Camera() : nullptr;
}

double TZylCustomController::EyeHeight() const { return controlled_ ? Target()->Translation().Y() : 0; }

void TZylCustomController::SetEyeHeight(double value) {
    if (auto* target = Target()) target->Translation().SetY(static_cast<float>(value));
}

void TZylCustomController::TurnHeading(float angle) {
    if (auto* target = Target()) target->Rotation().incY(angle);
}

bool TZylCustomController::DoAction(int action, double amount) {
    if (!controlled_ || action < 0 || action >= kActionCount) return false;
    if (action == caReset)
        Reset();
    else if (action == caAdjust)
        Adjust();
    else if (const auto [axis, sign] = kMotions[action]; action < caTurnLeft)
        MoveXYZ(sign * amount * stepLength_, axis);
    else
        TurnXYZ(sign * amount * turnAngle_, axis);
    return true;
}

void TZylCustomController::MoveXYZ(double amount, int axis) {
    const TZylCamera* const viewer = Viewer();
    if (!viewer || axis < 0 || axis > 2) return;
    Target()->SetDefaultOrder();  // first, for a camera that moves along its own axes
    Target()->MoveVec(amount, viewer->Transformation().GetMoveVector(axis));
}

void TZylCustomController::TurnXYZ(double angle, int axis) {
    const TZylCamera* const viewer = Viewer();
    if (!viewer || axis < 0 || axis > 2) return;
    constexpr std::array kOwnTurns{&TZylTransformation::TurnX, &TZylTransformation::TurnY, &TZylTransformation::TurnZ};
    // Something that is looked at turns the other way than the eye would, so that the picture turns alike. For X the
    // transformation's own turn already has the opposite sense.
    if (viewer == Controlled())
        (Target()->*kOwnTurns[axis])(angle);
    else
        Target()->TurnVec(axis == 0 ? angle : -angle, viewer->Transformation().GetMoveVector(axis));
}

void TZylCustomController::Reset() {
    if (auto* target = Target()) CopyPlacement(home_, *target);
}

void TZylCustomController::Adjust() {
    if (auto* target = Target()) target->Rotation().SetValues(0, target->Rotation().Y(), 0);
}

bool TZylCustomController::HandleKey(TKey key, TShiftState shift) {
    const TShortCut shortCut = ShortCut(key, shift);
    bool moved = false;
    for (int action = 0; action < kActionCount; ++action)
        if (actions_.GetBinding(action) == shortCut) moved |= DoAction(action, 1);
    return moved;
}

bool TZylCustomController::HandleMouseMove(TShiftState, int x, int y) {
    const TPoint from = std::exchange(lastMouse_, {x, y});
    if (drag_ == TDrag::None) return false;
    const bool primary = drag_ == TDrag::Primary;
    bool moved = false;
    for (int action = 0; action < kActionCount; ++action) {
        const int binding = actions_.GetBinding(action);
        if (binding == (primary ? kMouseLeftX : kMouseRightX)) moved |= DoAction(action, (from.X - x) / kPixelsPerStep);
        if (binding == (primary ? kMouseLeftY : kMouseRightY)) moved |= DoAction(action, (y - from.Y) / kPixelsPerStep);
    }
    return moved;
}

bool TZylCustomController::HandleMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbMiddle) drag_ = button == (switchButtons_ ? mbRight : mbLeft) ? TDrag::Primary : TDrag::Secondary;
    lastMouse_ = {x, y};
    return false;
}

bool TZylCustomController::HandleMouseUp(TMouseButton, TShiftState, int, int) {
    drag_ = TDrag::None;
    return false;
}

void TZylCustomController::Assign(const TPersistent* source) {
    if (const auto* controller = dynamic_cast<const TZylCustomController*>(source)) {
        switchButtons_ = controller->switchButtons_;
        stepLength_ = controller->stepLength_;
        turnAngle_ = controller->turnAngle_;
        controlled_ = controller->Controlled();
        CopyPlacement(controller->home_, home_);
        actions_.Assign(&controller->actions_);
    }
    TZylComponent::Assign(source);
}

const TClass& TZylMouseController::Class() {
    using T = TZylMouseController;
    static const TPublished table[] = {
        Property("StepLength", &T::StepLength, &T::SetStepLength),
        Property("TurnAngle", &T::TurnAngle, &T::SetTurnAngle),
        Property("SwitchButtons", &T::SwitchButtons, &T::SetSwitchButtons, false),
    };
    static const TClass info = Describe<T, TZylCustomController>("TZylMouseController", table);
    return info;
}

TZylMouseController::TZylMouseController(TComponent* owner) : TZylCustomController(owner) {
    SetTurnAngle(1.6);
    SetStepLength(0.07);
    Bind(Actions(), {{caTurnLeft, kMouseLeftX},
                     {caTurnDown, kMouseLeftY},
                     {caMoveLeft, kMouseRightX},
                     {caMoveBack, kMouseRightY},
                     {caMoveUp, VK_UP},
                     {caMoveDown, VK_DOWN},
                     {caRollLeft, VK_LEFT},
                     {caRollRight, VK_RIGHT}});
}

const TClass& TZylPersonController::Class() {
    using T = TZylPersonController;
    static const TPublished table[] = {
        Property("EyeHeight", &T::EyeHeight, &T::SetEyeHeight),
        Property("StepLength", &T::StepLength, &T::SetStepLength),
        Property("TurnAngle", &T::TurnAngle, &T::SetTurnAngle),
    };
    static const TClass info = Describe<T, TZylCustomController>("TZylPersonController", table);
    return info;
}

TZylPersonController::TZylPersonController(TComponent* owner) : TZylCustomController(owner) {
    Bind(Actions(), {{caMoveForward, VK_UP},
                     {caMoveBack, VK_DOWN},
                     {caTurnLeft, VK_LEFT},
                     {caTurnRight, VK_RIGHT},
                     {caTurnUp, VK_PRIOR},
                     {caTurnDown, VK_NEXT}});
}

void TZylPersonController::NodHead(float angle) {
    if (auto* target = Target()) target->TurnX(angle);
}

void TZylPersonController::Assign(const TPersistent* source) {
    if (const auto* person = dynamic_cast<const TZylPersonController*>(source)) SetEyeHeight(person->EyeHeight());
    TZylCustomController::Assign(source);
}

const TClass& TZylCarController::Class() {
    using T = TZylCarController;
    // The limits come before the speed that they hold.
    static const TPublished table[] = {
        Property("MaxSpeed", &T::MaxSpeed, &T::SetMaxSpeed),
        Property("ReverseSpeed", &T::ReverseSpeed, &T::SetReverseSpeed),
        Property("CurrentSpeed", &T::CurrentSpeed, &T::SetCurrentSpeed),
        Property("EyeHeight", &T::EyeHeight, &T::SetEyeHeight),
        Property("Acceleration", &T::Acceleration, &T::SetAcceleration),
        Property("Braking", &T::Braking, &T::SetBraking),
        Property("TurnAngle", &T::TurnAngle, &T::SetTurnAngle),
    };
    static const TClass info = Describe<T, TZylCustomController>("TZylCarController", table);
    return info;
}

void TZylCarController::SetControlled(TZylTransformed* value) {
    if (value) value->Transformation().SetOrder(toRotTraSca);
    TZylCustomController::SetControlled(value);
}

void TZylCarController::SetCurrentSpeed(float value) { currentSpeed_ = std::clamp(value, reverseSpeed_, maxSpeed_); }

void TZylCarController::SetReverseSpeed(float value) {
    if (value <= 0 && Store(reverseSpeed_, value)) SetCurrentSpeed(currentSpeed_);
}

void TZylCarController::SetMaxSpeed(float value) {
    if (value >= 0 && Store(maxSpeed_, value)) SetCurrentSpeed(currentSpeed_);
}

void TZylCarController::SetAcceleration(float value) {
    if (value >= 0) acceleration_ = value;
}

void TZylCarController::SetBraking(float value) {
    if (value >= 0) braking_ = value;
}

void TZylCarController::SetTurnAngle(float value) {
    if (value >= 0) steering_ = value;
}

void TZylCarController::Move() {
    TZylTransformation* const target = Target();
    if (!target) return;
    const double heading = Radians(target->Rotation().Y());
    target->Translation().incX(static_cast<float>(-std::sin(heading) * currentSpeed_));
    target->Translation().incZ(static_cast<float>(std::cos(heading) * currentSpeed_));
}

bool TZylCarController::HandleKey(TKey key, TShiftState) {
    switch (key) {
        case VK_LEFT: Turn(-steering_); return true;
        case VK_RIGHT: Turn(steering_); return true;
        case VK_UP: Accelerate(acceleration_); return true;
        case VK_DOWN: Brake(braking_); return true;
        default: return false;
    }
}

void TZylCarController::Assign(const TPersistent* source) {
    if (const auto* car = dynamic_cast<const TZylCarController*>(source)) {
        SetEyeHeight(car->EyeHeight());
        currentSpeed_ = car->currentSpeed_;
        maxSpeed_ = car->maxSpeed_;
        reverseSpeed_ = car->reverseSpeed_;
        acceleration_ = car->acceleration_;
        braking_ = car->braking_;
        steering_ = car->steering_;
    }
    TZylCustomController::Assign(source);
}

const TClass& TZylPresentationController::Class() {
    using T = TZylPresentationController;
    static const TPublished table[] = {
        Property("EyeHeight", &T::EyeHeight, &T::SetEyeHeight),
        Property("Distance", &T::Distance, &T::SetDistance),
        Property("TurnAngle", &T::TurnAngle, &T::SetTurnAngle),
        Property("DistanceStep", &T::DistanceStep, &T::SetDistanceStep),
        EnumProperty("Mode", &T::Mode, &T::SetMode, TZylPresentationModeStr, pmStop),
    };
    static const TClass info = Describe<T, TZylCustomController>("TZylPresentationController", table);
    return info;
}

void TZylPresentationController::SetControlled(TZylTransformed* value) {
    if (value) value->Transformation().SetOrder(toTraRotSca);
    TZylCustomController::SetControlled(value);
}

float TZylPresentationController::Distance() const { return Controlled() ? Target()->Translation().Z() : 0; }

void TZylPresentationController::SetDistance(float value) {
    if (auto* target = Target()) target->Translation().SetZ(value);
}

void TZylPresentationController::SetTurnAngle(float value) {
    if (value >= 0) angleStep_ = value;
}

void TZylPresentationController::SetDistanceStep(float value) {
    if (value >= 0) distanceStep_ = value;
}

void TZylPresentationController::Present() {
    if (mode_ != pmStop) TurnHeading(mode_ == pmLeft ? -angleStep_ : angleStep_);
}

bool TZylPresentationController::HandleKey(TKey key, TShiftState) {
    switch (key) {
        case VK_END: SetMode(pmStop); return true;
        case VK_LEFT: SetMode(pmLeft); return true;
        case VK_RIGHT: SetMode(pmRight); return true;
        case VK_UP: SetDistance(Distance() + distanceStep_); return true;
        case VK_DOWN: SetDistance(Distance() - distanceStep_); return true;
        default: return false;
    }
}

void TZylPresentationController::Assign(const TPersistent* source) {
    if (const auto* person = dynamic_cast<const TZylPersonController*>(source))
        angleStep_ = static_cast<float>(person->TurnAngle());
    TZylCustomController::Assign(source);
}

}  // namespace korvu
