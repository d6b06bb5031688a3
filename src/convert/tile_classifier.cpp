/*
 * Turns a cell's three map values into a tile code and the pieces of text that explain it.
 * classifyTile picks by surface; ground, dirt, lava and water go on to a helper that looks at the
 * dugg value, and open or hidden ground and dirt also look at the erosion byte. When a value that
 * is looked at has no rule, the result is a fallback code with `look` set, so the caller can note
 * the cell. No state is kept between calls.
 */
#include "convert/tile_classifier.h"

#include "text/fixed_text.h"

namespace {

// Ground (Surf 0) and dirt (Surf 4 and 5) word the "no pre-erosion" case apart.
enum class Wording { Ground, Dirt };

struct Erosion {
  std::string_view text;
  TileCode code = 0;
  bool named = true;  // false: an Erod byte no rule names, taken as no erosion
};

// The Erod bytes that both erosion rules name, with their open codes.
bool namedErosion(std::int8_t erod, Erosion& erosion) {
  // Bytes of 128 and above arrive as negative numbers, so they reach the default along with odd
  // values such as 3. `erosion` is then left untouched, and the caller supplies its own fallback.
  switch (erod) {
    // The two-value braces leave `named` at its default of true.
    case 0: erosion = {"No Erosion", kGround}; return true;
    case 2: erosion = {"Pre-Erod 1", kPreEroded1}; return true;
    case 4: erosion = {"Pre-Erod 2", kPreEroded2}; return true;
    case 6: erosion = {"Pre-Erod 3", kPreEroded3}; return true;
    case 8: erosion = {"Pre-Erod 4", kPreEroded4}; return true;
    default: return false;
  }
}

Erosion openErosion(std::int8_t erod, Wording wording) {
  Erosion erosion;
  if (namedErosion(erod, erosion)) return erosion;
  return {
      wording == Wording::Dirt ? "No pre-erosion, standard tile" : "No pre-erosion, just ground",
      kGround, false};
}

// Uses the same rules as openErosion, then maps the open code through hiddenTile. The fallback
// takes that route too, so an unnamed byte does not turn a hidden cell into an open one.
Erosion hiddenErosion(std::int8_t erod, Wording wording) {
  Erosion erosion;
  if (namedErosion(erod, erosion)) return {erosion.text, hiddenTile(erosion.code)};
  return {
      wording == Wording::Dirt ? "No pre-erosion, standard tile" : "No pre-erosion, hidden ground",
      hiddenTile(kGround), false};
}

// The pieces are kept as views, not copies, so the text passed in must outlive the result. Pieces
// left out stay empty and add nothing when the text is written.
TileClassification make(TileCode code, std::string_view a, std::string_view b = {},
                        std::string_view c = {}) {
  return TileClassification{code, {a, b, c}, std::nullopt};
}

// The same, for a code that is a default or a guess.
TileClassification guessed(LookKind look, TileClassification made) {
  made.look = look;
  return made;
}

// An open or hidden cell whose erosion is taken as none for want of a rule.
TileClassification eroded(const Erosion& erosion, TileClassification made) {
  return erosion.named ? made : guessed(LookKind::Erosion, made);
}

constexpr std::string_view kNoTile = "Oh no, couldn't find tile! Defaulting to ground";
constexpr std::string_view kInvalidDugg =
    "WARNING: Invalid dugg type "
    "Defaulting to ground";

// The erosion byte counts only for dugg 1 and 2, so an unnamed byte under solid rock or a slug
// hole raises no flag. For example, dugg 1 with erod 3 gives kGround, text ending in "No
// pre-erosion, just ground", and LookKind::Erosion.
TileClassification classifyGround(std::int32_t dugg, std::int8_t erod) {
  constexpr std::string_view kPrefix = "Ground, but it depends on Dugg.map: ";
  switch (dugg) {
    case 0: return make(kSolidRock, kPrefix, "Solid Rock");
    case 1: {
      const Erosion e = openErosion(erod, Wording::Ground);
      return eroded(e, make(e.code, kPrefix, "Ground, open cavern ", e.text));
    }
    case 2: {
      const Erosion e = hiddenErosion(erod, Wording::Ground);
      return eroded(e, make(e.code, kPrefix, "Hidden Ground. ", e.text));
    }
    case 3:
      return make(kSlugHole, kPrefix,
                  "Ground, Slimy Slug Hole "
                  "Should be 12.");
    case 4:
      return make(hiddenTile(kSlugHole), kPrefix,
                  "Ground, Hidden Slimy Slug Hole "
                  "Should be 112");
    default: return guessed(LookKind::Dugg, make(kGround, kPrefix, kInvalidDugg));
  }
}

// Surf 4 and 5 give the same codes; their texts differ in small ways that the
// tool has always shown, so they are kept apart here.
TileClassification classifyDirt(bool surf4, std::int32_t dugg, std::int8_t erod) {
  switch (dugg) {
    case 0: return make(kDirtWall, "Dirt 2, Wall");
    case 1: {
      const Erosion e = openErosion(erod, Wording::Dirt);
      if (surf4) {
        // Surf 4 shows the byte itself right before the erosion text, so erod 2 ends in "2Pre-Erod
        // 1". The cast turns -1 into 255, the index whose table text is "-1".
        return eroded(e, make(e.code, "Dirt 2, Open Cavern, ",
                              signedByteText(static_cast<std::uint8_t>(erod)), e.text));
      }
      return eroded(e, make(e.code, "Dirt 2, Open Cavern, ", e.text));
    }
    case 2: {
      const Erosion e = hiddenErosion(erod, Wording::Dirt);
      return eroded(
          e, make(e.code, surf4 ? "Dirt 1, Hidden Cavern, " : "Dirt 1, Hidden Cavern ", e.text));
    }
    case 3:
      return make(kSlugHole, "Dirt 1, Slimy Slug Hole ", surf4 ? "Should be 12." : "Should be 12");
    case 4:
      return make(hiddenTile(kSlugHole),
                  "Dirt 1, Hidden Slimy Slug Hole "
                  "Should be 112");
    default: return guessed(LookKind::Dugg, make(kGround, kInvalidDugg));
  }
}

// Erosion plays no part for lava. A wall or an unlisted dugg value still gets the open lava code,
// but each is flagged with its own LookKind.
TileClassification classifyLava(std::int32_t dugg) {
  switch (dugg) {
    case 0:
      return guessed(LookKind::Wall, make(kLava, "Lava wall?? Uhh... let's go with regular lava"));
    case 1: return make(kLava, "Lava, Open Cavern");
    case 2:
      return make(hiddenTile(kLava),
                  "Lava, Hidden Cavern "
                  "Should be 106");
    default:
      return guessed(LookKind::Slug, make(kLava,
                                          "I think you made a lava slimy slug hole "
                                          "Defaulting to lava"));
  }
}

TileClassification classifyWater(std::int32_t dugg) {
  switch (dugg) {
    case 0:
      return guessed(LookKind::Wall,
                     make(kWater, "Water wall?? Uhh... let's go with regular water"));
    case 1: return make(kWater, "Water, Open Cavern");
    case 2:
      return make(hiddenTile(kWater),
                  "Water, Hidden Cavern "
                  "Should be 111");
    // Reached by any dugg value other than 0, 1 and 2, so 3 and 9 get the same code, text and
    // flag.
    default:
      return guessed(LookKind::Slug, make(kWater,
                                          "I think you made a water slimy slug hole "
                                          "Defaulting to water"));
  }
}

}  // namespace

TileClassification classifyTile(std::int32_t surfValue, std::int32_t duggValue,
                                std::int8_t erodByte) {
  // Whole cell values are compared: a low byte of 5 with a high byte of 1 is 261, which goes to
  // the default and not to dirt. Rock and seam surfaces return at once, whatever dugg and erosion
  // hold.
  switch (surfValue) {
    case 0: return classifyGround(duggValue, erodByte);
    case 1: return make(kSolidRock, "Solid Rock");
    case 2: return make(kHardRock, "Hard Rock");
    case 3: return make(kLooseRock, "Loose Rock");
    case 4: return classifyDirt(true, duggValue, erodByte);
    case 5: return classifyDirt(false, duggValue, erodByte);
    case 6: return classifyLava(duggValue);
    case 8: return make(kOreSeam, "Ore Seam");
    case 9: return classifyWater(duggValue);
    case 10: return make(kCrystalSeam, "Crystal Seam");
    case 11: return make(kRechargeSeam, "Recharge Seam");
    default:  // 7, 12 and above, any nonzero high byte
      return guessed(LookKind::Tile, make(kGround, kNoTile));
  }
}
