#pragma once

// Scene documents. An item is a tag named after its class, a property object a tag named after its role:
//
//     <ZYLGL version="Version 3.2, Build 180" program="Trovexan Korvu ">
//       <Objects ID="0">
//         <TZYLSPHERE ID="1" Material="2">
//           <Color Color="000080FF"/>
//         </TZYLSPHERE>
//       </Objects>
//       <Anchor>
//         <TZYLMATERIAL ID="2" Shininess="40"/>
//       </Anchor>
//     </ZYLGL>
//
// Components refer to each other by "ID". The last section holds those that are referred to but lie outside the
// node; they are loaded into the node's anchor. Pictures and point data go into side files in the current directory.

#include "exchange/ZylCustomExchange.h"

namespace korvu {

class TZylDocumentReader;
class TZylDocumentWriter;

/// Saves a node as a scene document and loads one into a node.
///
/// One operation runs at a time: another that OnProgress starts is refused with a message. The handler may render
/// the scene, and when it destroys the node or this component, the operation ends.
class TZylExchange : public TZylCustomExchange, public IZylExchange {
    KORVU_CLASS
public:
    explicit TZylExchange(TComponent* owner);

    /// Each parameter of a tag after the first starts a new line.
    bool ParamNewLine() const { return paramNewLine_; }
    void SetParamNewLine(bool value) { paramNewLine_ = value; }
    /// Leaves out what a reader would assume anyway.
    bool NoDefaultValues() const { return noDefaultValues_; }
    void SetNoDefaultValues(bool value) { noDefaultValues_ = value; }
    /// The significant digits of floats, limited to 2..18. The initial 0 thus gives two; 9 keep a float exactly.
    int Decimals() const { return decimals_; }
    void SetDecimals(int value) { decimals_ = value; }
    /// Saved with the document, and replaced by that of each document loaded.
    const std::string& FileDescription() const { return fileDescription_; }
    void SetFileDescription(const std::string& value) { fileDescription_ = value; }

    /// Saves a node, or one component or property object without what it refers to. No file is replaced before all
    /// are written; one that cannot be raises EFileError. An empty name does nothing. A shared item is written
    /// wherever it is listed, and when such copies pass a gibibyte the save is given up with a message.
    void SaveToFile(const std::string& fileName, TPersistent* obj);
    void SaveToFile(const std::string& fileName) override { SaveToFile(fileName, ObjectNode()); }

    /// Adds the document's items behind those that the node has. What cannot be read is skipped with a message, but
    /// a file that cannot be opened raises EFileError, a malformed number EConvertError and a damaged picture
    /// EInvalidGraphic.
    void LoadFromFile(const std::string& fileName, TPersistent* obj);
    void LoadFromFile(const std::string& fileName) override { LoadFromFile(fileName, ObjectNode()); }

    // The steps of a save. SaveToFile takes InitSave, the WriteComp of what it saves, SaveRefs when that is a node,
    // and EndSave. Each raises Exception unless a save is running.

    /// Opens the document: the root tag with the product's version and name and FileDescription, and the tag of the
    /// saved objects, unless a node is being saved, which writes that tag itself.
    void InitSave();
    /// Writes the section of the components that the document refers to but holds nowhere yet. Those that it comes
    /// to refer to in this section are left out.
    void SaveRefs();
    /// Closes every tag that is open. The document is then whole and goes to its file when the save ends.
    void EndSave();

    /// Sets the references that the objects of the document being loaded have recorded, to the components
    /// registered so far; a load does this itself once it has read the whole document. Raises Exception unless a load
    /// is running.
    void SolveLoadRefs();

    /// The number of tags open in the document being saved; 0 while none is.
    int GetDepth() const;
    /// The ordinal of a word in the table of an enumeration; 0, the first, when the table lacks it.
    static int getenumv(std::string_view text, TNames names) { return std::max(0, IndexOfName(names, text)); }

    // IZylExchange. Writing operations raise Exception unless a save is running, reading ones unless a load is.

    using IZylExchange::addtag, IZylExchange::getvalue, IZylExchange::getenums, IZylExchange::GetRefObj,
        IZylExchange::toStr;

    int StartTag(std::string_view name) override;
    int EndTag() override;
    void KeepTag() override;
    void addtag(std::string_view name, bool value, bool byDefault) override;
    void addtag(std::string_view name, int value, int byDefault) override;
    void addtag(std::string_view name, double value, double byDefault) override;
    void addtag(std::string_view name, std::string_view value, std::string_view byDefault) override;
    void addtag(std::string_view name, const TZylMathVector& value, const TZylMathVector& byDefault) override;
    void addtag(std::string_view name, int ordinal, TNames names) override;
    void addtag(std::string_view name, const TZylSet& value, TNames names) override;
    void addtag(std::string_view name, const TComponent* component) override;
    void addvalue(std::string_view text) override;
    int AddRef(std::string_view name, TZylComponent* component) override;
    int AddAsRef(std::string_view name, TZylComponent* component) override;
    std::string GetAFilename(std::string_view extension) override;
    void SaveSideFile(const std::string& name, std::string_view bytes) override;
    void ProgressStep() override;

    bool getvalue(std::string_view name, bool byDefault) override;
    int getvalue(std::string_view name, int byDefault) override;
    double getvalue(std::string_view name, double byDefault) override;
    std::string getvalue(std::string_view name, std::string_view byDefault) override;
    TZylMathVector getvalue(std::string_view name, const TZylMathVector& byDefault) override;
    void getvalue(std::string_view name, TZylSet& value, TNames names) override;
    int getenums(std::string_view name, TNames names) override;
    void GetRef(std::string_view name, TZylExchangeable* reader) override;
    void GetAsRef(std::string_view name, TZylComponent* component) override;
    TZylComponent* GetRefObj(std::string_view name, TZylExchangeable* reader, const TClass& cls) override;
    void LoadSideFile(std::string_view name, double leastBytes, const TLoadFile& load) override;

    void Error(int level, const std::string& message) override { TZylCustomExchange::Error(level, message); }

    std::string toStr(std::span<const int> values) override;
    std::string toStr(std::span<const double> values) override;
    std::string toStr(const TZylMathVector& value, const TZylMathVector& byDefault) override;
    std::string toStr(double value, double byDefault) override;

private:
    /// A save or a load. It lives on the stack, so that it can unwind when a handler has destroyed the component.
    struct TJob;

    void Run(TJob& job, const std::function<void()>& work);
    /// Lets OnProgress run, and ends the operation if that has destroyed what it needs.
    void Yield(const std::function<void()>& report);

    void SaveObjs(TPersistent& obj);

    TZylDocumentWriter& Writer() const;
    TZylDocumentReader& Reader() const;
    std::string_view Param(std::string_view name) const;
    std::string VectorText(const TZylMathVector& value);

    bool paramNewLine_ = false;
    bool noDefaultValues_ = false;
    int decimals_ = 0;
    std::string fileDescription_;
    TJob* running_ = nullptr;
};

}  // namespace korvu
