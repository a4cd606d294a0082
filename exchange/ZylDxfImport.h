#pragma once

#include <functional>
#include <memory>

#include "exchange/ZylCustomExchange.h"

namespace korvu {

class TDxfLayer;
class TDxfRange;
class TZylPrimitiveObj;

/// Imports DXF drawings in text form: lines, polylines, polyface meshes, arcs, circles, faces, solids and the
/// insertions of blocks.
///
/// Each layer becomes a mesh in `ObjectNode`, named after the layer and the node, without normals. Each block becomes
/// a node in the anchor, which its insertions share. Points stay as the file has them; the scale of `ObjectNode`
/// makes the drawing one unit large.
///
/// A load reads the file into a table of groups, each a code and a value from two lines of the file, and then builds
/// the scene from the table with the searches and readers below. A descendant may change how points are read by
/// overriding Findxyz and FindVertex, through which every point of the drawing comes, and read the other groups of
/// an entity there with findnrIn and GetValue.
class TZylDXFImport : public TZylCustomExchange {
    KORVU_CLASS
public:
    explicit TZylDXFImport(TComponent* owner);
    ~TZylDXFImport() override;

    /// Adds to what the node holds. Raises EFileError, and EConvertError for a number that is none, naming its line;
    /// what was read up to there stays. Of a drawing that is cut short it imports what is there, and says so in
    /// `Messages`. A call during a load does nothing.
    void LoadFromFile(const std::string& fileName) override;
    /// Also sets the found index and the range start to 0.
    void Clear() override;

    // The table. Group i has the code getkey(i) and the value getstr(i). It exists while a load runs, or from
    // ParseStructure on until cleararrays.

    /// Makes the table of a text, which ends at its first zero byte, and at CR, LF or CR LF ends a line. A line that
    /// should hold a code and does not is reported with the number of entries so far, and the next line is taken as
    /// a code again.
    void ParseStructure(std::string_view text);
    /// Appends an entry to the table: the code of a new group, or else the place of its value in the pool. A
    /// negative value is refused, with the result false, unless `force` is set.
    bool AddKey(int value, bool force);
    /// Appends the first `length` bytes of a value to the pool, and its place to the table. Returns the bytes of the
    /// pool.
    std::size_t addstr(std::string_view text, std::size_t length);
    /// Gives back the room that the table and the pool hold beyond what they use.
    void setoptimalsize();
    /// Frees the table and the pool.
    void cleararrays();
    /// The number of groups. A last code without a value is left out.
    int getcount() const;
    /// These take 0 <= index < getcount().
    int getkey(int index) const;
    std::string_view getstr(int index) const;

    // Searches. Each looks at the groups from `start` on and before `start` + `count`, or to the end of the table
    // when `count` is negative, and sets FoundIndex to the group found.

    /// The first group with the code.
    bool findnr(int code, int start, int count);
    /// The first group whose value is `text` and, but for the one at `start`, whose code is `code`; a negative code
    /// takes any.
    bool FindnrbyValue(std::string_view text, int code, int start, int count);
    int FoundIndex() const { return foundIndex_; }

    /// The groups of the entity, block or section that is being read: from RangeStart on and before RangeEnd.
    int RangeStart() const { return rangeStart_; }
    int RangeEnd() const { return rangeEnd_; }
    void SetRange(int start, int end);

    // These two look at the range without its first group, which names it: the groups after RangeStart and before
    // RangeEnd, or to the end of the table when RangeEnd is 0 or beyond it.

    /// The first of them with the code, which becomes FoundIndex.
    bool findnrIn(int code);
    /// The value of findnrIn(code) as the kind of the default, which stands in when there is no such group or its
    /// value is empty. A number may have blanks around it and a sign, and a float has a decimal point, whatever the
    /// locale; one that is none, or is not finite, raises EConvertError, which names its line. A Boolean is true
    /// unless the value is exactly "0". A text is the value as it is.
    int GetValue(int code, int byDefault);
    double GetValue(int code, double byDefault);
    bool GetValue(int code, bool byDefault);
    std::string GetValue(int code, std::string_view byDefault);
    /// Or a literal would be taken for a Boolean.
    std::string GetValue(int code, const char* byDefault) { return GetValue(code, std::string_view(byDefault)); }

    // Points. The x, y and z of a point at offset k are the values of the groups 10 + k, 20 + k and 30 + k; a
    // missing one is 0. Each component found also widens the extents that SetOptimalScale uses.

    /// Reads the point at `offset` from the groups `start` to `start` + `count` into Coordinates, and returns how
    /// many of its components were there. The range is the same afterwards.
    virtual int Findxyz(int start, int count, int offset);
    /// The same over the range.
    virtual int Findxyz(int offset);
    /// Findxyz, and, when that found a component, the flags of those groups (group 70) when they have some.
    virtual int FindVertex(int start, int count, int offset, int& flags);
    /// The same over the range without its first group.
    virtual int FindVertex(int offset, int& flags);
    /// What the last Findxyz read.
    const TZylMathVector& Coordinates() const { return coordinates_; }

    // The scale.

    /// Sets the scale of `node` from the extents in the file's header, so that their largest side becomes 1, and
    /// says so in `Messages`. Where the header gives no extents, or those of an empty drawing, the scale is 1, and
    /// `execute` calls SetOptimalScale at its end. Starts the extents of the points afresh.
    void FindScales(TZylNode& node);
    /// Fits the extents of all points read since FindScales to 1 unit in `ObjectNode`. They always hold the origin.
    void SetOptimalScale();

    // The scene.

    /// Builds the blocks and the entities of the table into `node`, which is `ObjectNode`, and frees the table.
    void execute(TZylNode& node);
    /// Reads the entities of the range into `node`: each a group with the code 0 after the first group. Reports a
    /// sub-step for each.
    void parseblock(TZylNode& node);
    // These read the entity of the range into `node`, each into the mesh of its layer there.
    void parseline(TZylNode& node);
    /// A POLYLINE with its VERTEX entities, which reaches to its SEQEND.
    void parsepolygon(TZylNode& node);
    /// An ARC or a CIRCLE, as 31 points from its end to its start.
    void parsearc(TZylNode& node);
    /// A 3DFACE or a SOLID.
    void parse3dface(TZylNode& node);
    /// An INSERT of a block that `execute` has made a node of. It adds a node to `node` that shares the block's
    /// node and places it.
    void parseinsert(TZylNode& node);

    /// The mesh of the entity's layer in `node`: the last item with the name of the layer and the node, or else a
    /// new one, whose colour is the layer's. Layers are told apart without regard to case for their colours.
    TZylPrimitiveObj& FindLayer(TZylNode& node);
    /// The position of the first index list of an OpenGL primitive type in the mesh, which has one more if it had
    /// none.
    static int FindPrimitive(TZylPrimitiveObj& object, int type);
    /// Colours a point by a colour number of the format; a negative one stands for the colour of the mesh.
    static void SetPalletColor(TZylPrimitiveObj& object, int index, int colorNumber);
    /// The angles in degrees, about X, then Y, then Z, that turn the Z axis to the extrusion direction of the entity
    /// and its X axis by the format's rule for it; all 0 without one.
    void GetArbitraryRotation(TZylMathVector& angles);

protected:
    /// For Findxyz of a descendant.
    void SetCoordinates(const TZylMathVector& value) { coordinates_ = value; }

private:
    struct TTable;
    struct TScene;

    /// The whole table, and the groups of the range.
    TDxfRange Table() const;
    TDxfRange Range() const;
    /// Made when first needed, and anew by each load.
    TScene& Scene();
    /// For findnr and FindnrbyValue: the first group with the code that `accept` takes.
    bool Search(int code, int start, int count, const std::function<bool(std::size_t)>& accept);
    /// The value that findnrIn finds; empty when there is none.
    std::string_view ValueIn(int code);
    /// Parses the pool in place.
    void Parse();
    void ReadBlocks(TZylNode& node);
    void ReadEntity(TZylNode& node);
    TDxfLayer& LayerOf(TZylNode& node);
    void ReportUnread(std::string_view name);

    std::unique_ptr<TTable> table_;
    std::unique_ptr<TScene> scene_;
    TZylMathVector coordinates_;
    /// Of the points read since FindScales. They hold the origin.
    TZylMathVector min_, max_;
    int foundIndex_ = 0, rangeStart_ = 0, rangeEnd_ = 0;
    bool scaled_ = false;
    bool busy_ = false;
};

/// 1, 2, 3 and so on, over the whole run of the program. It gives insertions their tags and names.
int getunifiedId();

}  // namespace korvu
