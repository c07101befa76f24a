// The header's placeholders: filled in on every page from the facts the caller hands over, any
// other text as typed, and the header block's slots and sizes the same whatever the words.
#include "layout/header_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/layout_driver.h"

namespace {

layout::DocumentFacts Facts(bool pages_known = true) {
  layout::DocumentFacts facts;
  facts.file = "harbour.txt";
  facts.path = "/var/log/harbour.txt";
  facts.date = "24.05.25";
  facts.time = "14:05";
  facts.modified = "23.05.25 09:12";
  facts.pages = pages_known ? 12 : 5;
  facts.pages_known = pages_known;
  return facts;
}

struct FieldCase {
  const char* what;
  std::string header;
  std::string page_three;  // the header line page 3 shows
  bool pages_known = true;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.what;
}

class HeaderFields : public ::testing::TestWithParam<FieldCase> {};

// The header line of each page: its run in the header's font (no page numbers here).
std::vector<std::string> HeaderLines(const std::vector<Page>& pages) {
  std::vector<std::string> lines;
  for (const Page& page : pages) {
    lines.emplace_back();
    for (const layout::Run& run : page.runs)
      if (page.RunFont(run).name == "Times New Roman")
        lines.back() = std::string(page.RunText(run));
  }
  return lines;
}

}  // namespace

TEST_P(HeaderFields, AreFilledInOnEveryPage) {
  const FieldCase& c = GetParam();
  HeaderSettings header{c.header, false, 11, Facts(c.pages_known)};
  const Laid run = LayOut(Paper(5), Numbered(12), header);
  ASSERT_EQ(run.pages.size(), 6u);
  EXPECT_EQ(HeaderLines(run.pages).at(2), c.page_three);
  // Every page has its block of three slots under any words: two body lines a page.
  EXPECT_EQ(BodyLines(run.pages), Expected({2, 2, 2, 2, 2, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HeaderFields,
    ::testing::Values(FieldCase{"file", "{file}", "harbour.txt"},
                      FieldCase{"path", "{path}", "/var/log/harbour.txt"},
                      FieldCase{"page", "{page}", "3"}, FieldCase{"pages", "{pages}", "12"},
                      FieldCase{"pages not known yet", "{pages}", "5+", false},
                      FieldCase{"date", "{date}", "24.05.25"}, FieldCase{"time", "{time}", "14:05"},
                      FieldCase{"modified", "{modified}", "23.05.25 09:12"},
                      FieldCase{"together", "{file} page {page} of {pages}, {date} {time}",
                                "harbour.txt page 3 of 12, 24.05.25 14:05"},
                      FieldCase{"twice", "{page}/{page}", "3/3"},
                      FieldCase{"unknown words", "{in} {FILE} {Page} {pagex} {}",
                                "{in} {FILE} {Page} {pagex} {}"},
                      FieldCase{"a header from before", "Costs {in} 100% $n %D &f",
                                "Costs {in} 100% $n %D &f"},
                      FieldCase{"braces around a word", "{{page}}", "{3}"},
                      FieldCase{"braces alone", "} { {page {", "} { {page {"},
                      FieldCase{"a blank inside the braces", "{ page}", "{ page}"},
                      FieldCase{"old 8-bit text", "Caf\xE9 {page}", "Caf\xC3\xA9 3"},
                      FieldCase{"a form feed never shows", "a\f{page}", "a3"}),
    CaseName());

// A header whose words fill in to nothing keeps its block; one whose words run past the page is
// cut at the edge, as a long header always was; neither moves the body.
TEST(HeaderFields, KeepTheBlockWhateverTheFilledInText) {
  FixedMeasure coarse;
  coarse.pixel = 1;
  layout::DocumentFacts facts = Facts();
  facts.path = "";
  const Laid plain = LayOut(Paper(6), Numbered(8), {"Log", true, 15, facts}, coarse);
  const Laid empty = LayOut(Paper(6), Numbered(8), {"{path}", true, 15, facts}, coarse);
  facts.path = "/" + std::string(3000, 'p');
  const Laid wide = LayOut(Paper(6), Numbered(8), {"{path}", true, 15, facts}, coarse);
  for (const Laid* run : {&empty, &wide}) {
    ASSERT_EQ(run->pages.size(), plain.pages.size());
    EXPECT_EQ(BodyLines(run->pages), BodyLines(plain.pages));
    for (size_t p = 0; p < plain.pages.size(); ++p) {
      const Page& page = run->pages[p];
      const layout::Run& first_body = page.runs.back();
      EXPECT_EQ(first_body.y, plain.pages[p].runs.back().y);
      // The page number stays where it was, beside any header.
      const std::string number = "- " + std::to_string(p + 1) + " -";
      bool found = false;
      for (const layout::Run& r : page.runs)
        if (page.RunText(r) == number) found = r.x == plain.pages[p].runs[1].x;
      EXPECT_TRUE(found) << "page " << p + 1;
    }
  }
  // Filled in to nothing: no run, the number alone on the header's line.
  EXPECT_EQ(empty.pages[0].RunText(empty.pages[0].runs[0]), "- 1 -");
  // Past the edge: kept only as far as it can reach it.
  const Page& p1 = wide.pages[0];
  const std::string_view shown = p1.RunText(p1.runs[0]);
  EXPECT_LT(shown.size(), facts.path.size());
  EXPECT_EQ(shown, std::string_view(facts.path).substr(0, shown.size()));
}

TEST(HeaderFields, AHeaderAsksForThePageCountOnlyWithItsWord) {
  EXPECT_TRUE(layout::UsesPageCount("{page} of {pages}"));
  EXPECT_TRUE(layout::UsesPageCount("{pages}"));
  EXPECT_FALSE(layout::UsesPageCount("{page} {file} {path}"));
  EXPECT_FALSE(layout::UsesPageCount("{Pages} {pages"));
  EXPECT_FALSE(layout::UsesPageCount(""));
}

// The facts of a file: its name and path as the header shows them, dates and times in the
// locale's short formats.
TEST(HeaderFields, FactsOfAFile) {
  const QDateTime moment(QDate(2025, 5, 24), QTime(14, 5, 9));
  const QDateTime modified(QDate(2024, 12, 31), QTime(23, 59, 1));
  const QLocale german(QLocale::German, QLocale::Germany);
  layout::DocumentFacts facts = layout::FactsOf("/home/me/report.txt", modified, moment, german);
  EXPECT_EQ(facts.file, "report.txt");
  EXPECT_EQ(facts.path, "/home/me/report.txt");
  EXPECT_EQ(facts.date, "24.05.25");
  EXPECT_EQ(facts.time, "14:05");
  EXPECT_EQ(facts.modified, "31.12.24 23:59");
  EXPECT_FALSE(facts.pages_known);

  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  facts = layout::FactsOf("/home/me/report.txt", modified, moment, british);
  EXPECT_EQ(facts.date, "24/05/2025");
  EXPECT_EQ(facts.modified, "31/12/2024 23:59");

  // A name of old 8-bit bytes is decoded as text is; a control character, which would break the
  // header's one line, shows as the replacement character; a modification time not known, as
  // nothing.
  facts = layout::FactsOf("/tmp/caf\xE9\n\x1B[2J.txt", QDateTime(), moment, german);
  EXPECT_EQ(facts.file, "caf\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD[2J.txt");
  EXPECT_EQ(facts.path, "/tmp/" + facts.file);
  EXPECT_EQ(facts.modified, "");
  EXPECT_EQ(layout::FactsOf("plain.txt", QDateTime(), moment, german).file, "plain.txt");
}
