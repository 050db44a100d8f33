// The 88 constellations and the Greek letters, which turn the catalogue's
// Bayer designations ("Alp CMa") into names ("Alpha Canis Majoris"). Texts
// are UTF-8 ("Boötes").
#pragma once

#include <array>

namespace horavel {

struct KvConstellation {
  const char* Abbreviation;  // "CMa"
  const char* Name;          // "Canis Major"
  const char* Genitive;      // "Canis Majoris"
  const char* Meaning;       // "The Great Dog"
};

extern const std::array<const char*, 24> GreekLetters;        // "Alpha" .. "Omega"
extern const std::array<KvConstellation, 88> Constellations;  // "And" .. "Vul"

}  // namespace horavel
