#pragma once

// How components and property objects write themselves into a scene document and read themselves back. They see
// names and values only; the document's text is the business of TZylExchange.

#include <bitset>
#include <span>
#include <string>
#include <utility>

#include "core/XMLParser.h"
#include "core/ZylMath.h"
#include "host/Classes.h"
#include "host/Text.h"

namespace korvu {

class IZylExchange;
class TZylComponent;

/// The members of a set-valued property, by ordinal.
using TZylSet = std::bitset<256>;

using TLoadFile = std::function<double(const std::string& path)>;

/// How grave a message of the exchange component or an importer is.
enum TZylMessageLevel : int { mlCritical = 0, mlError = 10, mlWarning = 20, mlHint = 30, mlInformation = 40 };

/// Something that is one tag of a document. By default it has no parameters and no nested tags.
class TZylExchangeable {
public:
    /// Writes a tag of that name around WriteValues.
    virtual void WriteComp(IZylExchange& exchange, std::string_view name);
    /// Writes the parameters and the nested tags.
    virtual void WriteValues(IZylExchange& exchange);

    /// Reads the parameters of the object's own tag.
    virtual void ReadValues(IZylExchange& exchange);
    /// Picks or creates the object for a nested tag, lets it ReadValues and returns it; null skips the tag.
    virtual TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag);
    /// Called after the whole document, for an object that recorded references with GetRef.
    virtual void ReadRef(IZylExchange& exchange);

    /// Owns nothing, and expires with the object. A progress handler may destroy anything in the scene.
    std::weak_ptr<TZylExchangeable> WeakPointer();

protected:
    ~TZylExchangeable() = default;

    /// ReadComp for owned objects with fixed tag names; null when the tag is none of them.
    static TZylExchangeable* ReadPart(IZylExchange& exchange, const TXMLTag& tag,
                                      std::initializer_list<std::pair<std::string_view, TZylExchangeable*>> parts);

private:
    std::shared_ptr<TZylExchangeable> self_;
};

/// A document that is being written or read. Each value comes with its default: a writer may leave a value out
/// that equals it, and a reader returns it for a parameter that is missing or empty.
class IZylExchange {
public:
    // Writing. Parameters go into the innermost open tag, also after tags were nested in it.

    virtual int StartTag(std::string_view name) = 0;
    /// A tag with nothing in it is dropped. Returns the tag's level when it needed a closing tag, else 0.
    virtual int EndTag() = 0;
    /// Says that the open tag's absence would mean something other than its defaults. Rather than be dropped, it
    /// then gets the first parameter that was left out.
    virtual void KeepTag() = 0;

    virtual void addtag(std::string_view name, bool value, bool byDefault) = 0;
    virtual void addtag(std::string_view name, int value, int byDefault) = 0;
    virtual void addtag(std::string_view name, double value, double byDefault) = 0;
    virtual void addtag(std::string_view name, std::string_view value, std::string_view byDefault) = 0;
    virtual void addtag(std::string_view name, const TZylMathVector& value, const TZylMathVector& byDefault) = 0;
    /// The default of every enumeration is its first value, that of every set the empty one.
    virtual void addtag(std::string_view name, int ordinal, TNames names) = 0;
    virtual void addtag(std::string_view name, const TZylSet& value, TNames names) = 0;
    /// The component's name, or "nil".
    virtual void addtag(std::string_view name, const TComponent* component) = 0;
    /// Appends to the text between the open tag and its closing tag.
    virtual void addvalue(std::string_view text) = 0;

    /// Writes the number of another component, which the document will then contain. Null writes nothing: -1.
    virtual int AddRef(std::string_view name, TZylComponent* component) = 0;
    /// Writes the component's own number and marks it as contained in the document.
    virtual int AddAsRef(std::string_view name, TZylComponent* component) = 0;

    /// A new name, without a folder, for a file that goes with the document: one that no file has, or one that the
    /// document being replaced owns. Raises EFileError.
    virtual std::string GetAFilename(std::string_view extension) = 0;
    /// Saves such a file, which a parameter of the document then names, as its whole value. It replaces an older one
    /// only when the whole document has been written, and only one that the old document owns. Raises EFileError.
    virtual void SaveSideFile(const std::string& name, std::string_view bytes) = 0;
    /// One more item has been saved.
    virtual void ProgressStep() = 0;

    // Reading. Parameters are those of the tag whose ReadComp is running; their names match in any letter case.
    // A malformed number raises EConvertError.

    virtual bool getvalue(std::string_view name, bool byDefault) = 0;
    virtual int getvalue(std::string_view name, int byDefault) = 0;
    virtual double getvalue(std::string_view name, double byDefault) = 0;
    virtual std::string getvalue(std::string_view name, std::string_view byDefault) = 0;
    virtual TZylMathVector getvalue(std::string_view name, const TZylMathVector& byDefault) = 0;
    /// Adds the listed members to `value`; an unknown word adds ordinal 0.
    virtual void getvalue(std::string_view name, TZylSet& value, TNames names) = 0;
    /// The ordinal of the first parameter of that name that holds one of the words; 0 when none does.
    virtual int getenums(std::string_view name, TNames names) = 0;

    /// Records that `reader` refers to a component under that name; its ReadRef will be called.
    virtual void GetRef(std::string_view name, TZylExchangeable* reader) = 0;
    /// Makes the component the target of references to the number in that parameter.
    virtual void GetAsRef(std::string_view name, TZylComponent* component) = 0;
    /// For ReadRef: the component recorded under that name, provided that it is of that class. Null without a word
    /// when the document gave no number under that name, and with a warning when the number is of no component of
    /// the document or of one of another class.
    virtual TZylComponent* GetRefObj(std::string_view name, TZylExchangeable* reader, const TClass& cls) = 0;

    /// Calls `load` with the path of a file that the document names, if there is one and the document may still claim
    /// its size and `leastBytes` of memory. `load` returns the bytes that it has really taken.
    virtual void LoadSideFile(std::string_view name, double leastBytes, const TLoadFile& load) = 0;

    virtual void Error(int level, const std::string& message) = 0;

    // The texts of values, for a class that composes a parameter itself.

    /// Numbers joined with commas.
    virtual std::string toStr(std::span<const int> values) = 0;
    virtual std::string toStr(std::span<const double> values) = 0;
    /// Empty when the value equals its default and defaults are being left out.
    virtual std::string toStr(const TZylMathVector& value, const TZylMathVector& byDefault) = 0;
    virtual std::string toStr(double value, double byDefault) = 0;
    static std::string toStr(const TComponent* component) { return component ? component->Name() : std::string(); }

    static bool Strto(std::string_view text, bool byDefault);
    static int Strto(std::string_view text, int byDefault);
    /// An infinity or a NaN reads as the default.
    static double Strto(std::string_view text, double byDefault);
    /// "x,y,z". With one comma y is missing, without any both x and y.
    static TZylMathVector Strto(std::string_view text, const TZylMathVector& byDefault);

    /// Eight upper-case digits.
    static std::string int2hex(std::uint32_t value) { return IntToHex(value, 8); }
    /// All bits set when the text holds anything but hexadecimal digits.
    static std::uint32_t hex2int(std::string_view text);

    // The same in the types that properties have.

    template <class Enum, std::size_t N>
    void addtag(std::string_view name, Enum value, const std::string_view (&names)[N]) requires std::is_enum_v<Enum> {
        addtag(name, static_cast<int>(value), TNames(names));
    }
    template <class Enum>
    void addtag(std::string_view name, TSet<Enum> value, TNames names) {
        addtag(name, TZylSet(value.Bits()), names);
    }
    float getvalue(std::string_view name, float byDefault) {
        return static_cast<float>(getvalue(name, double{byDefault}));
    }
    std::string getvalue(std::string_view name, const char* byDefault) {
        return getvalue(name, std::string_view(byDefault));
    }
    template <class Enum>
    void getvalue(std::string_view name, TSet<Enum>& value, TNames names) {
        TZylSet members(value.Bits());
        getvalue(name, members, names);
        value = TSet<Enum>::FromBits(static_cast<std::uint32_t>(members.to_ulong()));
    }
    template <class Enum>
    Enum getenums(std::string_view name, TNames names) {
        return static_cast<Enum>(getenums(name, names));
    }
    template <class Target>
    Target* GetRefObj(std::string_view name, TZylExchangeable* reader) {
        return static_cast<Target*>(GetRefObj(name, reader, Target::Class()));
    }

protected:
    ~IZylExchange() = default;
};

}  // namespace korvu
