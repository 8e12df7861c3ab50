/*
 * Checks how VirtualKeys turns Qt key codes and modifiers into the codes the program's key
 * messages carry, and how it takes the character from an event's text.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"

namespace {

using ui::VirtualKeys;

TEST(VirtualKeysTest, QtKeysMapToWindowsCodes) {
  struct Case {
    int key;
    unsigned modifiers;
    unsigned code;
  };
  // Qt::KeypadModifier is the only modifier that changes a code here: digits move to 0x60 plus the
  // digit, and the operators move to 0x6A..0x6F.
  const unsigned pad = Qt::KeypadModifier;
  // Some expected codes follow from the rules: Shift leaves a letter's code alone, keypad Home
  // keeps its plain code, Enter and Return share 0x0D, '!' gives the code of its digit key, and an
  // unknown key gives 0.
  const Case cases[] = {
      {Qt::Key_A, 0, 0x41},           {Qt::Key_Z, Qt::ShiftModifier, 0x5A}, {Qt::Key_0, 0, 0x30},
      {Qt::Key_9, 0, 0x39},           {Qt::Key_0, pad, 0x60},               {Qt::Key_4, pad, 0x64},
      {Qt::Key_9, pad, 0x69},         {Qt::Key_Asterisk, pad, 0x6A},        {Qt::Key_Plus, pad, 0x6B},
      {Qt::Key_Comma, pad, 0x6C},     {Qt::Key_Minus, pad, 0x6D},           {Qt::Key_Period, pad, 0x6E},
      {Qt::Key_Slash, pad, 0x6F},     {Qt::Key_F1, 0, 0x70},                {Qt::Key_F3, 0, 0x72},
      {Qt::Key_F11, 0, 0x7A},         {Qt::Key_F12, 0, 0x7B},               {Qt::Key_Delete, 0, 0x2E},
      {Qt::Key_Insert, 0, 0x2D},      {Qt::Key_Escape, 0, 0x1B},            {Qt::Key_Shift, 0, 0x10},
      {Qt::Key_Control, 0, 0x11},     {Qt::Key_Left, 0, 0x25},              {Qt::Key_Up, 0, 0x26},
      {Qt::Key_Right, 0, 0x27},       {Qt::Key_Down, 0, 0x28},              {Qt::Key_Return, 0, 0x0D},
      {Qt::Key_Enter, pad, 0x0D},     {Qt::Key_Space, 0, 0x20},             {Qt::Key_BracketLeft, 0, 0xDB},
      {Qt::Key_Minus, 0, 0xBD},       {Qt::Key_Period, 0, 0xBE},            {Qt::Key_Exclam, 0, '1'},
      {Qt::Key_Home, pad, 0x24},      {Qt::Key_unknown, 0, 0},
  };
  // On failure, the key and modifiers are printed in hex to show which case failed.
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeys::FromQt(c.key, c.modifiers), c.code) << std::hex << c.key << " " << c.modifiers;
}

TEST(VirtualKeysTest, CharactersComeFromTheEventText) {
  EXPECT_EQ(VirtualKeys::CharacterOf(U"g"), unsigned('g'));
  EXPECT_EQ(VirtualKeys::CharacterOf(U"["), unsigned('['));
  EXPECT_EQ(VirtualKeys::CharacterOf(U"\x1b"), 0x1Bu);
  // Of the control characters, Escape keeps its code, while Delete yields 0.
  EXPECT_EQ(VirtualKeys::CharacterOf(U"\x7f"), 0u);  // Delete makes no character
  EXPECT_EQ(VirtualKeys::CharacterOf(U""), 0u);
  // A character outside ASCII, here U+20AC, yields 0, as the empty text does.
  EXPECT_EQ(VirtualKeys::CharacterOf(U"\u20ac"), 0u);
}

}  // namespace
