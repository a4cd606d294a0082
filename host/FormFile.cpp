#include "host/FormFile.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <bit>
#include <unordered_map>

#include "host/Published.h"

namespace korvu {
namespace {

constexpr int kDeepestNesting = 64;
constexpr char32_t kFirstByteCharacter = 0xF700;

bool StandsForByte(char32_t character) { return character - kFirstByteCharacter <= 0xFF; }

std::string Unescape(QStringView value) {
    std::string text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (!StandsForByte(value[i].unicode())) continue;
        text += value.sliced(start, i - start).toUtf8().toStdString();
        text += static_cast<char>(value[i].cell());
        start = i + 1;
    }
    return text + value.sliced(start).toUtf8().toStdString();
}

/// The length of the UTF-8 sequence that starts `text`, if XML can hold its character as it is; otherwise 0.
std::size_t PlainLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text.front());
    if (first < 0x80) return first >= ' ' && std::string_view("&<>\"").find(text.front()) == std::string_view::npos;

    const std::string_view sequence = text.substr(0, std::countl_one(first));
    const QByteArrayView bytes(sequence.data(), std::ssize(sequence));
    if (!bytes.isValidUtf8()) return 0;
    const QString decoded = QString::fromUtf8(bytes);
    const bool plain = !decoded.isEmpty() && decoded[0] < QChar(0xFFFE) && !StandsForByte(decoded[0].unicode());
    return plain ? sequence.size() : 0;
}

std::string EscapeByte(unsigned char byte) {
    switch (byte) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\t':
        case '\n':
        case '\r': return "&#" + std::to_string(byte) + ";";
        default: return "&#x" + IntToHex(kFirstByteCharacter + byte, 4) + ";";
    }
}

std::string Escape(std::string_view text) {
    std::string value;
    while (!text.empty()) {
        const std::size_t length = PlainLength(text);
        if (length > 0)
            value += text.substr(0, length);
        else
            value += EscapeByte(text.front());
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return value;
}

/// What `cls` publishes under `name` if that is a member of the kind `Access`; otherwise null.
template <class Access>
const Access* FindAccess(const TClass& cls, std::string_view name) {
    const TPublished* const member = cls.FindMember(name);
    return member ? std::get_if<Access>(&member->Access) : nullptr;
}

struct TAttribute {
    std::string Path, Value;
    qint64 Line = 0;
};

/// A component of the form, with what an error message says of it.
struct TElement {
    TLink<TComponent> Component;
    const TClass* Class = nullptr;
    std::string Label;
    qint64 Line = 0;
    /// The references and handlers, which wait until every component is there.
    std::vector<TAttribute> Deferred;
};

/// The object and the member at the end of a dotted path.
struct TTarget {
    TPersistent& Object;
    const TPublished& Member;
};

/// Runs `action` on the end of a dotted path.
void Follow(TPersistent& object, const TClass& cls, std::string_view path,
            const std::function<void(const TTarget&)>& action) {
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        if (const TPublished* member = cls.FindMember(path)) return action({object, *member});
    } else if (const auto* nested = FindAccess<TPublished::TNested>(cls, path.substr(0, dot))) {
        const auto inside = [&](TPersistent& inner) { Follow(inner, inner.ClassType(), path.substr(dot + 1), action); };
        return nested->Change ? nested->Change(object, inside) : inside(nested->Get(object));
    }
    throw EConvertError("A " + std::string(cls.Name()) + " has no such property");
}

class TFormReader {
public:
    TFormReader(TComponent& root, const TClass& rootClass, std::string_view xml, std::string_view fileName)
        : root_(root),
          rootClass_(rootClass),
          fileName_(fileName),
          source_(QString::fromUtf8(xml.data(), std::ssize(xml))),
          xml_(QByteArray(xml.data(), std::ssize(xml))) {
        xml_.setNamespaceProcessing(false);
    }

    void Read() {
        try {
            ReadElements();
            for (const TElement& element : elements_)
                for (const TAttribute& attribute : element.Deferred) Resolve(element, attribute);
            for (const TElement& element : std::span(elements_).subspan(1)) EndLoading(element);
            EndLoading(elements_.front());
        } catch (...) {
            for (; elements_.size() > 1; elements_.pop_back()) delete elements_.back().Component.Get();
            root_.AbandonLoading();
            throw;
        }
    }

private:
    [[noreturn]] void Fail(qint64 line, const std::string& reason) const {
        throw EReadError(fileName_ + ":" + std::to_string(line) + ": " + reason);
    }

    /// Runs `action`, and tells where in the file it was when it raises.
    template <class Action>
    void Attempt(qint64 line, const std::string& subject, Action action) const {
        try {
            action();
        } catch (const std::exception& error) {
            Fail(line, subject + ": " + error.what());
        }
    }

    /// The same for an action on the target of an attribute, unless its component has been destroyed meanwhile.
    template <class Action>
    void Attempt(const TElement& element, const TAttribute& attribute, Action action) const {
        if (TComponent* component = element.Component.Get()) {
            Attempt(attribute.Line, element.Label + "." + attribute.Path,
                    [&] { Follow(*component, *element.Class, attribute.Path, action); });
        }
    }

    void ReadElements() {
        std::vector<TLink<TComponent>> open;
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement()) {
                if (std::ssize(open) == kDeepestNesting) Fail(xml_.lineNumber(), "Components are nested too deeply");
                open.push_back(ReadElement(open.empty() ? nullptr : open.back().Get()));
            } else if (xml_.isEndElement()) {
                open.pop_back();
            } else if (xml_.isDTD() || xml_.isEntityReference() || (xml_.isCharacters() && !xml_.isWhitespace())) {
                Fail(xml_.lineNumber(), "A form holds only elements and comments");
            }
        }
        if (xml_.hasError()) Fail(xml_.lineNumber(), xml_.errorString().toStdString());
        if (elements_.empty()) Fail(xml_.lineNumber(), "The file holds no form");
    }

    TLink<TComponent> ReadElement(TComponent* parent) {
        const std::string className = xml_.qualifiedName().toUtf8().toStdString();
        const std::string name = Unescape(xml_.attributes().value("Name"));
        const std::vector<qint64> lines = LinesOfStartTag();
        const bool isRoot = elements_.empty();
        if (isRoot) rootName_ = name;

        TElement& element = elements_.emplace_back();
        element.Label = name.empty() ? className : name;
        element.Line = lines.front();
        Attempt(element.Line, element.Label,
                [&] { isRoot ? BeginRoot(element, className) : BeginComponent(element, className, parent); });

        std::size_t index = 0;
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            index = std::min(index + 1, lines.size() - 1);
            const std::string path = attribute.qualifiedName().toUtf8().toStdString();
            if (isRoot && path == "Name" && root_.Owner() && root_.Owner()->FindComponent(name)) continue;
            Apply(element, {path, Unescape(attribute.value()), lines[index]});
        }
        return element.Component;
    }

    /// The line on which the present tag starts, then that of each of its values. Qt only tells where it ends.
    std::vector<qint64> LinesOfStartTag() const {
        QStringView tag = QStringView(source_).left(xml_.characterOffset());
        tag = tag.mid(tag.lastIndexOf('<') + 1);
        std::vector<qint64> lines{xml_.lineNumber() - tag.count('\n')};
        qint64 line = lines.front();
        QChar openQuote;
        for (const QChar character : tag) {
            if (character == '\n') {
                ++line;
            } else if (character == openQuote) {
                openQuote = {};
            } else if (openQuote.isNull() && (character == '"' || character == '\'')) {
                openQuote = character;
                lines.push_back(line);
            }
        }
        return lines;
    }

    void BeginRoot(TElement& element, const std::string& className) {
        const TClass* cls = &rootClass_;
        while (cls && !SameText(cls->Name(), className)) cls = cls->Parent();
        if (!cls) throw EComponentError("The file is no form of a " + std::string(rootClass_.Name()));
        element.Component = &root_;
        element.Class = &rootClass_;
        root_.BeginLoading();
    }

    void BeginComponent(TElement& element, const std::string& className, TComponent* parent) {
        element.Class = GetClass(className);
        if (!element.Class) throw EComponentError("Class " + className + " not found");
        auto object = element.Class->InheritsFrom(TComponent::Class()) ? element.Class->Create(&root_) : nullptr;
        if (!object) throw EComponentError("A " + className + " cannot be placed on a form");

        auto* const component = static_cast<TComponent*>(object.release());
        element.Component = component;
        root_.InsertComponent(component);
        component->BeginLoading();
        try {
            component->SetParentComponent(parent);
        } catch (const EComponentError&) {
            if (parent != &root_) throw;  // the root also holds the components that have no parent
        }
    }

    void Apply(TElement& element, const TAttribute& attribute) const {
        Attempt(element, attribute, [&](const TTarget& target) {
            if (const auto* value = std::get_if<TPublished::TValue>(&target.Member.Access))
                value->Set(target.Object, attribute.Value);
            else
                element.Deferred.push_back(attribute);
        });
    }

    void Resolve(const TElement& element, const TAttribute& attribute) const {
        Attempt(element, attribute, [&](const TTarget& target) {
            const std::string& name = attribute.Value;
            if (const auto* reference = std::get_if<TPublished::TReference>(&target.Member.Access)) {
                if (!reference->Set(target.Object, ComponentNamed(name)))
                    throw EConvertError("'" + name + "' is a component of the wrong class");
            } else if (const auto* event = std::get_if<TPublished::TEvent>(&target.Member.Access)) {
                if (!event->Set(target.Object, HandlerNamed(name)))
                    throw EConvertError("'" + name + "' has the wrong parameters for this event");
            } else {
                throw EConvertError("It takes no value");
            }
        });
    }

    TComponent* ComponentNamed(const std::string& name) const {
        if (name.empty()) return nullptr;
        if (TComponent* component = root_.FindComponent(name)) return component;
        if (SameText(name, rootName_)) return &root_;
        throw EConvertError("The form has no component named '" + name + "'");
    }

    std::any HandlerNamed(const std::string& name) const {
        const auto* const method = FindAccess<TPublished::TMethod>(rootClass_, name);
        if (!method) throw EConvertError("The form has no method named '" + name + "'");
        return method->Bind(root_);
    }

    void EndLoading(const TElement& element) const {
        if (TComponent* component = element.Component.Get())
            Attempt(element.Line, element.Label, [&] { component->EndLoading(); });
    }

    TComponent& root_;
    const TClass& rootClass_;
    std::string fileName_, rootName_;
    QString source_;
    QXmlStreamReader xml_;
    /// In file order, so the root is the first.
    std::vector<TElement> elements_;
};

/// Base class first and in table order. A member that a descendant publishes again keeps its first place.
std::vector<const TPublished*> AllMembers(const TClass& cls) {
    auto members = cls.Parent() ? AllMembers(*cls.Parent()) : std::vector<const TPublished*>();
    for (const TPublished& member : cls.Members()) {
        const auto inherited = std::ranges::find(members, member.Name, &TPublished::Name);
        if (inherited == members.end())
            members.push_back(&member);
        else
            *inherited = &member;
    }
    return members;
}

class TFormWriter {
public:
    explicit TFormWriter(TComponent& root) : root_(root) {
        for (TComponent* component : root.Components()) {
            const TComponent* const parent = component->ParentComponent();
            children_[parent && parent->Owner() == &root ? parent : &root].push_back(component);
        }
    }

    std::string Write() && {
        WriteElement(root_, "");
        return std::move(xml_);
    }

private:
    void WriteElement(TComponent& component, const std::string& indent) {
        const std::string className(component.ClassName());
        xml_ += indent + "<" + className;
        WriteAttributes(component, "");
        const auto children = children_.find(&component);
        if (children == children_.end()) {
            xml_ += "/>\n";
            return;
        }
        xml_ += ">\n";
        for (TComponent* child : children->second) WriteElement(*child, indent + "  ");
        xml_ += indent + "</" + className + ">\n";
    }

    void WriteAttributes(TPersistent& object, const std::string& prefix) {
        for (const TPublished* member : AllMembers(object.ClassType())) {
            const std::string path = prefix + std::string(member->Name);
            if (const auto* nested = std::get_if<TPublished::TNested>(&member->Access))
                WriteAttributes(nested->Get(object), path + ".");
            else if (const auto text = StoredText(object, *member))
                xml_ += " " + path + "=\"" + Escape(*text) + "\"";
        }
    }

    std::optional<std::string> StoredText(const TPersistent& object, const TPublished& member) const {
        if (const auto* value = std::get_if<TPublished::TValue>(&member.Access)) {
            if (std::string text = value->Get(object); text != value->Default) return text;
        } else if (const auto* reference = std::get_if<TPublished::TReference>(&member.Access)) {
            const TComponent* const target = reference->Get(object);
            if (target && !target->Name().empty() && (target == &root_ || target->Owner() == &root_))
                return target->Name();
        } else if (const auto* event = std::get_if<TPublished::TEvent>(&member.Access)) {
            const std::string_view name = event->Get(object);
            if (FindAccess<TPublished::TMethod>(root_.ClassType(), name)) return std::string(name);
        }
        return std::nullopt;
    }

    TComponent& root_;
    std::unordered_map<const TComponent*, std::vector<TComponent*>> children_;
    std::string xml_;
};

}  // namespace

void ReadForm(TComponent& root, const TClass& rootClass, std::string_view xml, std::string_view fileName) {
    TFormReader(root, rootClass, xml, fileName).Read();
}

std::string WriteForm(TComponent& root) { return TFormWriter(root).Write(); }

}  // namespace korvu
