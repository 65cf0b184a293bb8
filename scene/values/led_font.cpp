#include "scene/values/led_pattern.h"

#include <array>

namespace {

// The glyphs of the micro:bit runtime's standard 5 x 5 font for codes 32-126, redrawn as
// five rows of five columns, top row first, "#" lit. The glyphs are the runtime's, under
// its licence:
//
// The MIT License (MIT)
//
// Copyright (c) 2016 British Broadcasting Corporation.
// This software is provided by Lancaster University by arrangement with the BBC.
//
// Permission is hereby granted, free of charge, to any person obtaining a
// copy of this software and associated documentation files (the "Software"),
// to deal in the Software without restriction, including without limitation
// the rights to use, copy, modify, merge, publish, distribute, sublicense,
// and/or sell copies of the Software, and to permit persons to whom the
// Software is furnished to do so, subject to the following conditions:
//
// The above copyright notice and this permission notice shall be included in
// all copies or substantial portions of the Software.
//
// THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
// IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL
// THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
// LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
// FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
// DEALINGS IN THE SOFTWARE.
constexpr const char* kGlyphs[95] = {
    ".........................",  // code 32 ' '
    ".#....#....#.........#...",  // code 33 '!'
    ".#.#..#.#................",  // code 34
    ".#.#.#####.#.#.#####.#.#.",  // code 35 '#'
    ".###.##..#.###.#..##.###.",  // code 36 '$'
    "##..##..#...#...#..##..##",  // code 37 '%'
    ".##..#..#..##..#..#..##.#",  // code 38 '&'
    ".#....#..................",  // code 39 '''
    "..#...#....#....#.....#..",  // code 40 '('
    ".#.....#....#....#...#...",  // code 41 ')'
    "......#.#...#...#.#......",  // code 42 '*'
    ".......#...###...#.......",  // code 43 '+'
    ".................#...#...",  // code 44 ','
    "...........###...........",  // code 45 '-'
    "................#........",  // code 46 '.'
    "....#...#...#...#...#....",  // code 47 '/'
    ".##..#..#.#..#.#..#..##..",  // code 48 '0'
    "..#...##....#....#...###.",  // code 49 '1'
    "###.....#..##..#....####.",  // code 50 '2'
    "####....#...#..#..#..##..",  // code 51 '3'
    "..##..#.#.#..#.#####...#.",  // code 52 '4'
    "######....####.....#####.",  // code 53 '5'
    "...#...#...###.#...#.###.",  // code 54 '6'
    "#####...#...#...#...#....",  // code 55 '7'
    ".###.#...#.###.#...#.###.",  // code 56 '8'
    ".###.#...#.###...#...#...",  // code 57 '9'
    "......#.........#........",  // code 58 ':'
    ".......#.........#...#...",  // code 59 ';'
    "...#...#...#.....#.....#.",  // code 60 '<'
    "......###.......###......",  // code 61 '='
    ".#.....#.....#...#...#...",  // code 62 '>'
    ".###.#...#..##........#..",  // code 63 '?'
    ".###.#...##.#.##..##.##..",  // code 64 '@'
    ".##..#..#.####.#..#.#..#.",  // code 65 'A'
    "###..#..#.###..#..#.###..",  // code 66 'B'
    ".###.#....#....#.....###.",  // code 67 'C'
    "###..#..#.#..#.#..#.###..",  // code 68 'D'
    "####.#....###..#....####.",  // code 69 'E'
    "####.#....###..#....#....",  // code 70 'F'
    ".###.#....#..###...#.###.",  // code 71 'G'
    "#..#.#..#.####.#..#.#..#.",  // code 72 'H'
    "###...#....#....#...###..",  // code 73 'I'
    "#####...#....#.#..#..##..",  // code 74 'J'
    "#..#.#.#..##...#.#..#..#.",  // code 75 'K'
    "#....#....#....#....####.",  // code 76 'L'
    "#...###.###.#.##...##...#",  // code 77 'M'
    "#...###..##.#.##..###...#",  // code 78 'N'
    ".##..#..#.#..#.#..#..##..",  // code 79 'O'
    "###..#..#.###..#....#....",  // code 80 'P'
    ".##..#..#.#..#..##....##.",  // code 81 'Q'
    "###..#..#.###..#..#.#...#",  // code 82 'R'
    ".###.#.....##.....#.###..",  // code 83 'S'
    "#####..#....#....#....#..",  // code 84 'T'
    "#..#.#..#.#..#.#..#..##..",  // code 85 'U'
    "#...##...##...#.#.#...#..",  // code 86 'V'
    "#...##...##.#.###.###...#",  // code 87 'W'
    "#..#.#..#..##..#..#.#..#.",  // code 88 'X'
    "#...#.#.#...#....#....#..",  // code 89 'Y'
    "####...#...#...#....####.",  // code 90 'Z'
    ".###..#....#....#....###.",  // code 91 '['
    "#.....#.....#.....#.....#",  // code 92
    ".###....#....#....#..###.",  // code 93 ']'
    "..#...#.#................",  // code 94 '^'
    "....................#####",  // code 95 '_'
    ".#.....#.................",  // code 96 '`'
    "......###.#..#.#..#..####",  // code 97 'a'
    "#....#....###..#..#.###..",  // code 98 'b'
    "......###.#....#.....###.",  // code 99 'c'
    "...#....#..###.#..#..###.",  // code 100 'd'
    ".##..#..#.###..#.....###.",  // code 101 'e'
    "..##..#...###...#....#...",  // code 102 'f'
    ".###.#..#..###....#..##..",  // code 103 'g'
    "#....#....###..#..#.#..#.",  // code 104 'h'
    ".#.........#....#....#...",  // code 105 'i'
    "...#.........#....#..##..",  // code 106 'j'
    "#....#.#..##...#.#..#..#.",  // code 107 'k'
    ".#....#....#....#.....##.",  // code 108 'l'
    ".....##.###.#.##...##...#",  // code 109 'm'
    ".....###..#..#.#..#.#..#.",  // code 110 'n'
    "......##..#..#.#..#..##..",  // code 111 'o'
    ".....###..#..#.###..#....",  // code 112 'p'
    "......###.#..#..###....#.",  // code 113 'q'
    "......###.#....#....#....",  // code 114 'r'
    ".......##..#.....#..##...",  // code 115 's'
    ".#....#....###..#.....###",  // code 116 't'
    ".....#..#.#..#.#..#..####",  // code 117 'u'
    ".....#...##...#.#.#...#..",  // code 118 'v'
    ".....#...##...##.#.###.##",  // code 119 'w'
    ".....#..#..##...##..#..#.",  // code 120 'x'
    ".....#...#.#.#...#..##...",  // code 121 'y'
    ".....####...#...#...####.",  // code 122 'z'
    "..##...#...##....#....##.",  // code 123 '{'
    ".#....#....#....#....#...",  // code 124 '|'
    "##....#....##...#...##...",  // code 125 '}'
    "...........##.....##.....",  // code 126 '~'
};

using Glyph = std::array<uint8_t, 5>;

constexpr Glyph Encode(const char* rows) {
  Glyph g{};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (rows[y * 5 + x] == '#') g[y] |= static_cast<uint8_t>(1u << (4 - x));
  return g;
}

struct Font {
  std::array<Glyph, 96> glyphs{};  // the last one is the blank
  constexpr Font() {
    for (int i = 0; i < 95; ++i) glyphs[i] = Encode(kGlyphs[i]);
  }
};

constexpr Font kFont;

}  // namespace

const uint8_t* CsdLedsFontGlyph(uint8_t code) {
  if (code < 32 || code > 126) return kFont.glyphs[95].data();
  return kFont.glyphs[code - 32].data();
}
