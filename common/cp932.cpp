#include "common/cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <stdexcept>

namespace qv {
namespace {

// Every broken sequence becomes one U+FFFD; ICU's own default would give U+001A for a
// single bad byte, which a label would show as nothing.
void ToUReplace(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  static constexpr UChar kReplacement = 0xFFFD;
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

// Characters that the JIS mapping of JIS X 0208 gives and code page 932's does not, for the
// same JIS character; Linux input methods type them (mozc gives 〜 for "~"). Each is stored
// under code page 932's code of that character, and reads back as code page 932's form.
struct JisForm {
  UChar32 jis;
  std::uint16_t code;
};
constexpr JisForm JisForms[] = {
    {0x301C, 0x8160},  // 〜 WAVE DASH, code page 932's ～
    {0x2016, 0x8161},  // ‖ DOUBLE VERTICAL LINE, code page 932's ∥
    {0x2212, 0x817C},  // − MINUS SIGN, code page 932's －
    {0x00A2, 0x8191},  // ¢, code page 932's ￠
    {0x00A3, 0x8192},  // £, code page 932's ￡
    {0x00AC, 0x81CA},  // ¬, code page 932's ￢
    {0x2014, 0x815C},  // — EM DASH, code page 932's ―
};

struct EncodeMisses {
  bool any = false;
  std::vector<char32_t>* list = nullptr;
};

// Writes a JIS form's code page 932 code; skips any other character the code page lacks and
// remembers it, so one pass names every character that fails.
void FromUJisOrSkip(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                    UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  if (reason == UCNV_UNASSIGNED) {
    for (const JisForm& f : JisForms) {
      if (f.jis != codePoint) continue;
      const char bytes[2] = {static_cast<char>(f.code >> 8), static_cast<char>(f.code & 0xFF)};
      ucnv_cbFromUWriteBytes(args, bytes, 2, 0, err);
      return;
    }
  }
  auto* misses = static_cast<EncodeMisses*>(const_cast<void*>(context));
  misses->any = true;
  if (misses->list) {
    auto ch = static_cast<char32_t>(codePoint);
    if (std::find(misses->list->begin(), misses->list->end(), ch) == misses->list->end())
      misses->list->push_back(ch);
  }
}

// One converter per thread, opened on first use: opening costs far more than a line.
class Converter {
 public:
  Converter() {
    UErrorCode err = U_ZERO_ERROR;
    cnv_ = ucnv_open("windows-31j", &err);
    if (U_FAILURE(err)) throw std::runtime_error("code page 932 converter unavailable");
    ucnv_setToUCallBack(cnv_, ToUReplace, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(cnv_, false);  // only round-trip codes count as encodable
  }
  ~Converter() { ucnv_close(cnv_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  UConverter* get() const { return cnv_; }

 private:
  UConverter* cnv_ = nullptr;
};

UConverter* Cnv() {
  thread_local Converter converter;
  return converter.get();
}

}  // namespace

std::u16string DecodeCp932(std::string_view bytes) {
  UConverter* cnv = Cnv();
  ucnv_resetToUnicode(cnv);
  std::u16string out(bytes.size() + 1, u'\0');  // code page 932 never gives more units than bytes
  const char* src = bytes.data();
  const char* srcEnd = src + bytes.size();
  std::size_t done = 0;
  for (;;) {
    UChar* dst = reinterpret_cast<UChar*>(out.data()) + done;
    UChar* dstEnd = reinterpret_cast<UChar*>(out.data()) + out.size();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &dst, dstEnd, &src, srcEnd, nullptr, true, &err);
    done = dst - reinterpret_cast<UChar*>(out.data());
    if (err != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() * 2);
  }
  out.resize(done);
  return out;
}

std::optional<std::string> EncodeCp932(std::u16string_view text, std::vector<char32_t>* unmappable) {
  UConverter* cnv = Cnv();
  EncodeMisses misses{false, unmappable};
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, FromUJisOrSkip, &misses, nullptr, nullptr, &err);
  ucnv_resetFromUnicode(cnv);
  std::string out(text.size() * 2 + 1, '\0');
  const UChar* src = reinterpret_cast<const UChar*>(text.data());
  const UChar* srcEnd = src + text.size();
  std::size_t done = 0;
  for (;;) {
    char* dst = out.data() + done;
    err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &dst, out.data() + out.size(), &src, srcEnd, nullptr, true, &err);
    done = dst - out.data();
    if (err != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() * 2);
  }
  if (misses.any || U_FAILURE(err)) return std::nullopt;
  out.resize(done);
  return out;
}

std::optional<std::uint16_t> Cp932Code(char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  std::u16string text;
  if (ch >= 0x10000) {
    text = {static_cast<char16_t>(0xD7C0 + (ch >> 10)), static_cast<char16_t>(0xDC00 | (ch & 0x3FF))};
  } else {
    text = {static_cast<char16_t>(ch)};
  }
  auto bytes = EncodeCp932(text);
  if (!bytes || bytes->empty() || bytes->size() > 2) return std::nullopt;
  auto b = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>((*bytes)[i])); };
  return bytes->size() == 1 ? b(0) : static_cast<std::uint16_t>(b(0) << 8 | b(1));
}

}  // namespace qv
