#pragma once
#include <cstddef>

// The token rules of the .j text form, also offered by the texture table: separators are
// blanks, line ends and tabs; ',' and ';' end a token and are tokens of their own; the
// first character decides the kind.
class TextTokenizer {
 public:
  enum TokenKind {
    kTokenInteger = 0,
    kTokenReal = 1,
    kTokenComma = 2,
    kTokenSemicolon = 3,
    kTokenGeometry = 4,
    kTokenWord = 5,
    kTokenTindercap = 6,
    kTokenOpenBrace = 7,
    kTokenCloseBrace = 8,
    kTokenTextureInfo = 9,
    kTokenTextureName = 10,
    kTokenEnd = 11,
    kTokenKeyFrame = 12,
    kTokenFrame = 13,
    kTokenNumFrames = 14,
    kTokenTMMatrices = 15,
  };

  static constexpr size_t kMaxTokenLength = 51;
  static constexpr size_t kTokenBufferSize = kMaxTokenLength + 1;

  // Reads the next token into text (kTokenBufferSize bytes) and its kind. At the end of the
  // text the kind is kTokenEnd and text is left alone. A token longer than kMaxTokenLength
  // is cut there and *cut is set; the cursor passes the whole token. With keywords false,
  // every word is of kind kTokenWord.
  static void Next(char** cursor, char* text, int* kind, bool keywords, bool* cut);
};
