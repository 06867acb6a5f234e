#include "support/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace brickweave {
namespace {

// Each kind of place escapes its own characters and treats control bytes and
// bytes that are not UTF-8 its own way; a valid sequence passes whole.
TEST(EscapeTest, EachPlaceEscapesItsOwnCharacters) {
  struct Case {
    const char* what;
    std::string text;
    const char* xml;
    const char* html;
    const char* json;
    const char* csv;
  };
  const Case cases[] = {
      {"plain", "SEED 7", "SEED 7", "SEED 7", "\"SEED 7\"", "SEED 7"},
      {"markup", "<a href=\"x\">&</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;",
       "&lt;a href=\"x\">&amp;&lt;/a>", "\"\\u003ca href=\\\"x\\\">&\\u003c/a>\"",
       "\"<a href=\"\"x\"\">&</a>\""},
      {"comma and backslash", "a,b\\c", "a,b\\c", "a,b\\c", "\"a,b\\\\c\"", "\"a,b\\c\""},
      {"control bytes", "a\tb\nc\x7f", "a?b?c\x7f", "abc\x7f", "\"a\\u0009b\\u000ac\\u007f\"",
       "\"a\tb\nc\x7f\""},
      {"valid UTF-8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      // A stray continuation byte, a cut sequence at the end, a surrogate.
      {"not UTF-8",
       "a\x80"
       "b\xed\xa0\x80"
       "c\xe2\x82",
       "a?b???c??",
       "a\x80"
       "b\xed\xa0\x80"
       "c\xe2\x82",
       "\"a\\ufffdb\\ufffd\\ufffd\\ufffdc\\ufffd\\ufffd\"",
       "a\x80"
       "b\xed\xa0\x80"
       "c\xe2\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string xml, html, json, csv;
    AppendXmlText(xml, c.text);
    AppendHtmlText(html, c.text);
    AppendJsonString(json, c.text);
    AppendCsvCell(csv, c.text);
    EXPECT_EQ(xml, c.xml);
    EXPECT_EQ(html, c.html);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(csv, c.csv);
  }
}

}  // namespace
}  // namespace brickweave
