#include <random>

#include <gmock/gmock.h>

#include "host/FormFile.h"
#include "host/Graphics.h"

namespace korvu {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::StartsWith;
using testing::ThrowsMessage;

std::vector<std::string> journal;

/// Has a member of every kind, and notes in the journal what is done to it.
class TGadget : public TComponent {
    KORVU_CLASS
public:
    using TComponent::TComponent;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& value) {
        text_ = value;
        journal.push_back(Name() + ".Text");
    }
    float Weight() const { return weight_; }
    void SetWeight(float value) { weight_ = value; }
    TGadget* Partner() const { return partner_.Get(); }
    void SetPartner(TGadget* value) {
        partner_ = value;
        journal.push_back(Name() + ".Partner" + (ComponentState().Contains(csLoading) ? " while loading" : ""));
    }
    TFont& Font() { return font_; }
    TBitmap& Face() { return face_; }

    TComponent* ParentComponent() const override { return parent_.Get(); }
    void SetParentComponent(TComponent* parent) override { parent_ = parent; }

    TNotifyEvent OnPoke;

protected:
    void Loaded() override {
        if (text_ == "unlucky") throw Exception("No luck");
        journal.push_back(Name() + " loaded");
    }

private:
    std::string text_;
    float weight_ = 1;
    TFont font_;
    TBitmap face_;
    TLink<TGadget> partner_;
    TLink<TComponent> parent_;
};

const TClass& TGadget::Class() {
    using T = TGadget;
    static const TPublished table[] = {
        Property("Text", &T::Text, &T::SetText, ""),
        Property("Weight", &T::Weight, &T::SetWeight),
        Property("Tag", &T::Tag, &T::SetTag, 7),
        Reference("Partner", &T::Partner, &T::SetPartner),
        Picture("Face", &T::Face),
        Event("OnPoke", &T::OnPoke),
        Nested("Font", &T::Font),
    };
    static const TClass info = Describe<T, TComponent>("TGadget", table);
    return info;
}

class TSheet : public TGadget {
    KORVU_CLASS
public:
    explicit TSheet(TComponent* owner = nullptr) : TGadget(owner) {}

    void Read(std::string_view xml) { ReadForm(*this, Class(), xml, "Sheet.xml"); }
    TGadget& operator[](std::string_view name) { return dynamic_cast<TGadget&>(*FindComponent(name)); }

    void Poked(TObject* sender) { LastSender = sender; }
    void Counted(int) {}

    TObject* LastSender = nullptr;
};

const TClass& TSheet::Class() {
    static const TPublished table[] = {Method("Poked", &TSheet::Poked), Method("Counted", &TSheet::Counted)};
    static const TClass info = Describe<TSheet, TGadget>("TSheet", table);
    return info;
}

const bool registered = RegisterClasses({&TGadget::Class(), &TComponent::Class(), &TFont::Class()});

constexpr std::string_view kSample = R"(<?xml version="1.0"?>
<TSheet Name="Sheet" Partner="b">
  <!-- A link may point ahead. -->
  <TGadget Name="A" Partner="B" Text="one" Weight="0" Tag="0" OnPoke="Poked" Face="dots.bmp">
    <TGadget Name="B" Text="two" Partner="Sheet" Font.Height="-14" Font.Style="fsBold, fsItalic" Font.Color="clRed"/>
  </TGadget>
  <TComponent Name="Plain" Tag="3"/>
</TSheet>)";

void ExpectTheSample(TSheet& sheet) {
    TGadget &a = sheet["A"], &b = sheet["B"];
    EXPECT_EQ(a.ParentComponent(), &sheet);
    EXPECT_EQ(b.ParentComponent(), &a);
    EXPECT_EQ(a.Partner(), &b);
    EXPECT_EQ(b.Partner(), &sheet);
    EXPECT_EQ(a.Weight(), 0);
    EXPECT_THAT(a.Face().Pixels(), ElementsAre(clRed, clLime, clBlue, RGB(1, 2, 3)));
    EXPECT_EQ(b.Font().Height(), -14);
    EXPECT_EQ(b.Font().Style(), TFontStyles({fsBold, fsItalic}));
    EXPECT_EQ(b.Font().Color(), clRed);
    EXPECT_EQ(sheet.FindComponent("Plain")->Tag(), 3);
    EXPECT_FALSE(b.OnPoke);
    Raise(a.OnPoke, &b);
    EXPECT_EQ(sheet.LastSender, &b);
}

TEST(FormFile, ValuesComeFirstThenLinksThenLoaded) {
    TSheet sheet;
    journal.clear();
    sheet.Read(kSample);
    EXPECT_THAT(journal, ElementsAre("A.Text", "B.Text", "Sheet.Partner while loading", "A.Partner while loading",
                                     "B.Partner while loading", "A loaded", "B loaded", "Sheet loaded"));
    EXPECT_TRUE(sheet.ComponentState().Empty() && sheet["B"].ComponentState().Empty());
    ExpectTheSample(sheet);
}

TEST(FormFile, WhatIsWrittenReadsBackTheSame) {
    TSheet sheet, copy;
    sheet.Read(kSample);
    const std::string xml = WriteForm(sheet);
    copy.Read(xml);
    ExpectTheSample(copy);
    EXPECT_EQ(WriteForm(copy), xml);
}

TEST(FormFile, WritesInheritedMembersFirstAndOnlyWhatCanBeReadBack) {
    TGadget root(nullptr), stranger(nullptr);
    stranger.SetName("Stranger");
    root.SetPartner(&stranger);
    root.OnPoke = [](TObject*) {};
    root.SetTag(7);
    EXPECT_THAT(WriteForm(root), StartsWith(R"(<TGadget Weight="1" Font.Name="Arial")"));
    root.SetTag(1);
    root.SetText("t");
    EXPECT_THAT(WriteForm(root), StartsWith(R"(<TGadget Tag="1" Text="t" Weight="1" Font.Name="Arial")"));
}

TEST(FormFile, EveryStringSurvives) {
    std::vector texts = {" two  blanks "s, "a\r\nb\rc\td\n"s,   "<&amp;>\"'"s,          "\0\x01\x7F"s, "caf\xE9"s,
                         "\xED\xA0\x80"s,  "\xC0\x80\xE2\x82"s, "\uFEFFx\uFEFF"s,       "\x01\uFEFF"s, "\uFFFE\uFFFF"s,
                         "\uF741"s,        "\u0085\u2028"s,     "\U0001F600\U0010FFFF"s};
    std::mt19937 random(1);
    for (int i = 0; i < 100; ++i) std::generate_n(std::back_inserter(texts.emplace_back()), 100, std::ref(random));
    for (const std::string& text : texts) {
        TSheet sheet, copy;
        sheet.SetText(text);
        copy.Read(WriteForm(sheet));
        EXPECT_EQ(copy.Text(), text);
    }

    TSheet sheet;
    sheet.SetText("grün €");
    EXPECT_THAT(WriteForm(sheet), testing::HasSubstr("grün €"));
}

TEST(FormFile, AnErrorTellsFileLineAndPropertyAndLeavesNoComponents) {
    std::string deep;
    for (int i = 0; i < 100'000; ++i) deep += "<TGadget>";
    const std::pair<std::string, std::string> cases[] = {
        {"<TGadget Name='A' Text='\"ü\n'\n Weight='heavy'\n Tag='1'/>", "4: A.Weight: 'heavy' is not a valid"},
        {"<TGadget Font.Style='fsLoud'/>", "2: TGadget.Font.Style: 'fsLoud' is not one of"},
        {"<TGadget Name='A' Font.Hue='1'/>", "2: A.Font.Hue: A TFont has no such property"},
        {"<TGadget Name='A' Text.Length='1'/>", "2: A.Text.Length: "},
        {"<TGadget Name='A' Font='1'/>", "2: A.Font: "},
        {"<TGadget Name='A' Face='absent.png'/>", "2: A.Face: "},
        {"<TGadget Name='A' Face='data:image/png;base64,AAAA'/>", "2: A.Face: "},
        {"<TGadget Name='A'\nPartner='Nobody'\n/>", "3: A.Partner: The form has no component named 'Nobody'"},
        {"<TGadget Name='A' Partner='C'/><TComponent Name='C'/>", "2: A.Partner: 'C' is a component of the wrong"},
        {"<TGadget Name='A' OnPoke='Text'/>", "2: A.OnPoke: The form has no method named 'Text'"},
        {"<TGadget Name='A' OnPoke='Counted'/>", "2: A.OnPoke: 'Counted' has the wrong parameters"},
        {"<TGadget Name='A'/>\n<TGadget Name='a'/>", "3: a.Name: A component named a already exists"},
        {"<TGadget Name='A' Text='unlucky'/>", "2: A: No luck"},
        {"<TUnknown\nName='U'\n/>", "2: U: Class TUnknown not found"},
        {"<TFont/>", "2: TFont: A TFont cannot be placed on a form"},
        {"<TGadget><TComponent/></TGadget>", "2: TComponent: A TComponent cannot be placed in a TGadget"},
        {"<TGadget>\n", "3: "},
        {"words", "2: A form holds only"},
        {deep, "2: Components are nested too deeply"},
    };
    for (const auto& [body, message] : cases) {
        TSheet sheet;
        const std::string xml = "<TSheet><!--" + std::string(20'000, 'x') + "-->\n" + body + "</TSheet>";
        EXPECT_THAT([&] { sheet.Read(xml); }, ThrowsMessage<EReadError>(StartsWith("Sheet.xml:" + message)));
        EXPECT_EQ(sheet.ComponentCount(), 0) << message;
        EXPECT_TRUE(sheet.ComponentState().Empty()) << message;
    }
}

TEST(FormFile, RefusesWhatIsNoFormOfTheClass) {
    for (const char* xml : {"", "<!-- -->", "<TFont/>", "<TSheet/><TSheet/>", "<TSheet Text='\xE9'/>",
                            "<!DOCTYPE a [<!ENTITY e 'x'>]><TSheet Text='&e;'/>"})
        EXPECT_THROW(TSheet().Read(xml), EReadError) << xml;
    for (std::size_t length = 0; length < kSample.size(); ++length)
        EXPECT_THROW(TSheet().Read(kSample.substr(0, length)), EReadError) << length;
}

TEST(FormFile, OneOwnerCanHaveTwoFormsOfAKind) {
    TComponent application(nullptr);
    TSheet first(&application), second(&application);
    first.Read(kSample);
    second.Read(kSample);
    EXPECT_EQ(application.FindComponent("Sheet"), &first);
    ExpectTheSample(second);
}

}  // namespace
}  // namespace korvu
