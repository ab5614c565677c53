/*
 * Widens text to full-width forms and, separately, cuts a line into rows. Widening looks
 * half-width kana up in a table built at compile time from parallel strings, whose order therefore
 * matters.
 */
#include "common/speechtext.h"

#include <array>

namespace qv {
namespace {

constexpr char16_t HalfKanaFirst = 0xFF61, HalfKanaLast = 0xFF9F;
constexpr char16_t HalfVoiced = 0xFF9E, HalfSemiVoiced = 0xFF9F;

// U+FF61 to U+FF9F in order, each as its full-width form.
constexpr std::u16string_view FullKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(FullKana.size() == HalfKanaLast - HalfKanaFirst + 1);

// A half-width mark joins the kana before it only where code page 932 holds the joined
// kana; ヷ, ヸ, ヹ and ヺ are missing there, so ﾜﾞ stays ワ゛.
constexpr std::u16string_view VoicedBases = u"ウカキクケコサシスセソタチツテトハヒフヘホ";
constexpr std::u16string_view Voiced = u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ";
constexpr std::u16string_view SemiVoicedBases = u"ハヒフヘホ";
constexpr std::u16string_view SemiVoiced = u"パピプペポ";
static_assert(VoicedBases.size() == Voiced.size() && SemiVoicedBases.size() == SemiVoiced.size());

struct KanaForm {
  char16_t full = 0, voiced = 0, semiVoiced = 0;  // 0: no joined form
};

// A base's position in its list picks the joined form at the same position: カ is at 1 in
// VoicedBases, and so is ガ in Voiced.
constexpr auto KanaForms = [] {
  std::array<KanaForm, FullKana.size()> forms{};
  for (std::size_t i = 0; i < forms.size(); ++i) {
    forms[i].full = FullKana[i];
    if (auto v = VoicedBases.find(FullKana[i]); v != std::u16string_view::npos) forms[i].voiced = Voiced[v];
    if (auto s = SemiVoicedBases.find(FullKana[i]); s != std::u16string_view::npos) forms[i].semiVoiced = SemiVoiced[s];
  }
  return forms;
}();

}  // namespace

std::u16string ToFullWidth(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0x21 && c <= 0x7E) {
      // Both ranges run in the same order, so one offset serves: 'A' 0x41 becomes 0xFF21.
      out.push_back(static_cast<char16_t>(c + (0xFF01 - 0x21)));
    } else if (c == 0x20) {
      out.push_back(u'\u3000');
    } else if (c >= HalfKanaFirst && c <= HalfKanaLast) {
      const KanaForm& form = KanaForms[c - HalfKanaFirst];
      // At the end of the text 0 stands in, which matches neither mark.
      const char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
      const char16_t joined = next == HalfVoiced ? form.voiced : next == HalfSemiVoiced ? form.semiVoiced : 0;
      out.push_back(joined ? joined : form.full);
      // The mark is used up: ｶﾞ gives ガ alone, while ｱﾞ gives ア and then ゛ on the next turn.
      if (joined) ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// An empty line has no rows, but a separator at the end still yields an empty last row.
std::vector<std::u16string> SplitRows(std::u16string_view line) {
  std::vector<std::u16string> rows;
  if (line.empty()) return rows;
  for (std::size_t start = 0;;) {
    const std::size_t sep = line.find(RowSep, start);
    // With no separator left the count is huge, and substr cuts it to the rest.
    rows.emplace_back(line.substr(start, sep - start));
    if (sep == std::u16string_view::npos) return rows;
    start = sep + 1;
  }
}

}  // namespace qv
