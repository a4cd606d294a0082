#include <gmock/gmock.h>

#include "core/XMLParser.h"
#include "host/Files.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using namespace std::string_literals;

/// Lists the events, with "|" behind each. A value is listed only when it is not empty.
class XMLParser : public testing::Test {
protected:
    XMLParser() {
        parser.OnTagName = [this](TXMLTag& tag) { log += "name " + tag.Name + '|'; };
        parser.OnParam = [this](TXMLTag& tag) { log.append(tag.Params.Line(tag.Params.Count() - 1)) += '|'; };
        parser.OnTag = [this](TXMLTag& tag) { log += "tag " + std::to_string(tag.Level) + '|'; };
        parser.OnValue = [this](TXMLTag& tag) { log += tag.Value.empty() ? "" : tag.Name + ':' + tag.Value + '|'; };
        parser.OnEndTag = [this](TXMLTag& tag) { log += "end " + tag.Name + '|'; };
        parser.OnComment = [this](const std::string& text) { log += "comment " + text + '|'; };
        parser.OnSpecial = [this](const std::string& text) { log += "special " + text + '|'; };
    }

    std::string Events(const std::string& document) {
        log.clear();
        parser.SetBuffer(document);
        parser.execute(nullptr);
        return log;
    }

    TXMLParser parser{nullptr};
    std::string log;
};

TEST_F(XMLParser, RaisesTheSameEventsWhereverAProgressReportFalls) {
    const std::pair<std::string, std::string> cases[] = {
        {"skipped<a>text</wrong>skipped", "name a|tag 1|a:text|end a|"},
        {R"(<a x="1" y="2"></a>)", "name a|x=1|y=2|y=2|tag 1|end a|"},
        {"<a x=\"1\"\r\n y=\"/> <\"/>", "name a|x=1|y=/> <|y=/> <|tag 1|end a|"},
        {"<a x=1 y=2/>", "name a|y=2|tag 1|end a|"},
        {R"(<a x="1"  y="2"/>)", "name a|x=1| y=2| y=2|tag 1|end a|"},
        {R"(<a x="1" ></a><b ></b><c/>)", "name a|x=1|end a|name b|end b|end |"},
        {"<a>1<b!?c>2</b>3</a>", "name a|tag 1|a:1|name bc|tag 2|bc:2|end bc|a:3|end a|"},
        {"<a><!-- <b> - -> c ---></a>", "name a|tag 1|comment <!-- <b - - c --->|end a|"},
        {"<a><!DOCTYPE x><?xml y?></a>", "name a|tag 1|special <!DOCTYPE x>|special <?xml y?>|end |end a|"},
        {"</a><b></b>\0<c>"s, "end |name b|tag 1|end b|"},
    };
    for (const auto& [document, events] : cases)
        for (std::size_t before = 0; before <= document.size(); ++before)
            ASSERT_EQ(Events(std::string(2000 - before, ' ') + document), events) << before;
}

TEST_F(XMLParser, ATagKeepsItsParametersAndFindsThemInAnyCase) {
    parser.OnEndTag = [](TXMLTag& tag) {
        EXPECT_EQ(tag.Params.Text(), "xy=0\r\nx=a=b\r\nX=2\r\nX=2\r\n");
        EXPECT_EQ(tag.Params.Value("X"), "a=b");
        EXPECT_EQ(tag.Params.Value("y"), "");
    };
    Events(R"(<a xy="0" x="a=b" X="2">text</a>)");
}

TEST_F(XMLParser, AParameterThatRepeatsItselfTakesLinearSpace) {
    int lines = 0;
    parser.OnParam = nullptr;
    parser.OnTag = [&](TXMLTag& tag) { lines = tag.Params.Count(); };
    Events("<a " + std::string(1'000'000, 'x') + std::string(1'000'000, '"') + "/>");
    EXPECT_EQ(lines, 500'001);
}

TEST_F(XMLParser, AHandlerClosesATagEarlyOrLate) {
    parser.OnTag = [](TXMLTag& tag) { tag.CloseMode = tag.Name == "br" ? cmAtOnce : cmAtEndTag; };
    parser.OnValue = [](TXMLTag& tag) { tag.CloseMode = tag.Value == "stay" ? cmStayOpen : cmAtEndTag; };
    EXPECT_EQ(Events("<a><br>stay</a></a>"), "name a|name br|end br|end a|end a|");
    EXPECT_EQ(parser.CurrentTag().Level, 0);
}

TEST_F(XMLParser, ReportsProgressEvery2000CharactersAndAtTheEnd) {
    std::vector<double> progress;
    parser.OnProgress = [&](double value) { progress.push_back(value); };
    Events(std::string(4999, ' '));
    EXPECT_THAT(progress, testing::ElementsAre(0.4, 0.8, 4999.0 / 5000));
}

TEST_F(XMLParser, AfterAHandlerHasRaisedItReadsItsFileInsideTheOpenTags) {
    const TScratchFolder folder;
    parser.SetFileName("next.xml");
    EXPECT_THROW(parser.execute(nullptr), EFileError);

    parser.OnComment = [](const std::string&) { throw Exception("stop"); };
    EXPECT_THROW(Events("<a><!-- -->"), Exception);
    ReplaceFile("next.xml", "<b></b>");
    log.clear();
    parser.execute(nullptr);
    EXPECT_EQ(log, "name b|tag 2|end b|");
}

}  // namespace
}  // namespace korvu
