/*
 * Splits a writable text buffer into tokens, one per call to Next. Next skips separators, lets
 * FirstCharacterKind classify the token by its first character, copies at most kMaxTokenLength
 * characters into the caller's buffer, and moves the cursor past the whole token. Keyword lookup
 * runs only when the caller asks for it, and compares the whole word against a fixed table.
 */
#include "geometry/TextTokenizer.h"

#include <cstring>

namespace {

// Only these four end a token. '\v' and '\f' are not separators, so Next keeps them inside a
// token, while KeywordKind stops its word at them.
bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool IsSpace(char c) { return IsSeparator(c) || c == '\v' || c == '\f'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The keyword a whole whitespace-delimited word (at most kMaxTokenLength characters of it)
// names, or kTokenWord.
int KeywordKind(const char* token) {
  static const struct {
    const char* text;
    int kind;
  } keywords[] = {
      {"Tindercap", TextTokenizer::kTokenTindercap},     {"Geometry", TextTokenizer::kTokenGeometry},
      {"TextureInfo", TextTokenizer::kTokenTextureInfo}, {"TextureName", TextTokenizer::kTokenTextureName},
      {"KeyFrame", TextTokenizer::kTokenKeyFrame},       {"Frame", TextTokenizer::kTokenFrame},
      {"NumFrames", TextTokenizer::kTokenNumFrames},     {"TMMatrices", TextTokenizer::kTokenTMMatrices},
  };
  // The lengths are compared as well as the characters, so "Frame" matches only "Frame" and not
  // "FrameX" or the tail of "KeyFrame".
  size_t n = 0;
  while (n < TextTokenizer::kMaxTokenLength && token[n] != '\0' && !IsSpace(token[n])) ++n;
  for (const auto& keyword : keywords) {
    if (std::strlen(keyword.text) == n && std::strncmp(token, keyword.text, n) == 0) return keyword.kind;
  }
  return TextTokenizer::kTokenWord;
}

int FirstCharacterKind(const char* token, bool keywords) {
  const char c = *token;
  // A digit or '-' starts a number. The kind is Real only when the leading digits stop at '.':
  // "12.5" gives kTokenReal and "12" gives kTokenInteger.
  if (IsDigit(c) || c == '-') {
    const char* p = token;
    while (IsDigit(*p)) ++p;
    return *p == '.' ? TextTokenizer::kTokenReal : TextTokenizer::kTokenInteger;
  }
  if (c == ',') return TextTokenizer::kTokenComma;
  if (c == ';') return TextTokenizer::kTokenSemicolon;
  if (c == '{') return TextTokenizer::kTokenOpenBrace;
  if (c == '}') return TextTokenizer::kTokenCloseBrace;
  return keywords ? KeywordKind(token) : TextTokenizer::kTokenWord;
}

}  // namespace

void TextTokenizer::Next(char** cursor, char* text, int* kind, bool keywords, bool* cut) {
  *cut = false;
  char* p = *cursor;
  while (IsSeparator(*p)) ++p;
  *cursor = p;
  // At the end nothing is written to text, so the caller's buffer still holds the previous token.
  if (*p == '\0') {
    *kind = kTokenEnd;
    return;
  }
  *kind = FirstCharacterKind(p, keywords);
  char* q = p;
  size_t n = 0;
  // Copying stops at a separator, ',' or ';'. For example, "1,2" yields "1" and leaves the cursor
  // on the ','. Characters past kMaxTokenLength are not copied but are still passed over.
  while (*q != '\0' && !IsSeparator(*q) && *q != ',' && *q != ';') {
    if (n < kMaxTokenLength) text[n++] = *q;
    ++q;
  }
  // q equals p only when the token starts with ',' or ';', because NUL and separators were handled
  // above. That character becomes a one-character token and the cursor moves past it.
  if (q == p) {  // a ',' or ';' of its own
    text[0] = *p;
    text[1] = '\0';
    *cursor = p + 1;
    return;
  }
  text[n] = '\0';
  *cut = static_cast<size_t>(q - p) > kMaxTokenLength;
  *cursor = q;
}
