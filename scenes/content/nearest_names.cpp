/*
 * Ranks known names by how closely they resemble a mistyped one and words the message that
 * suggests them. nearestNames scores the candidates with distance, which compares whole names and,
 * for names of several words, the last word as well. unknownName puts the best of them in its
 * text. Letter case is ignored in the scoring.
 */
#include "scenes/content/nearest_names.h"

#include <algorithm>
#include <cctype>

namespace scenes {

namespace {

// Levenshtein distance kept in one row: after pass i, row[j] is the cost of turning the first i
// bytes of a into the first j of b. "Cone" to "cones" costs 1.
int editDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      // The casts are needed because std::tolower is undefined for a negative char.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // Before the assignment row[j] still holds the previous pass, and diagonal holds its value
      // one column back, saved before it was overwritten.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> wordsOf(const std::string& s) {
  std::vector<std::string> out(1);
  for (const char ch : s) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!out.back().empty()) {
      // Opens a word only after a non-empty one, so "a__b" gives two words, not three.
      out.emplace_back();
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// How far a candidate is from what was asked: the edit distance of the
// whole, or of the asked name's last word against one of the candidate's
// words (so "Main_Menu_Buttons:settings" finds "Settings:open"), plus two.
int distance(const std::string& name, const std::string& candidate) {
  int best = editDistance(name, candidate);
  const auto asked = wordsOf(name);
  // A single word was already compared whole, and a last word of one or two characters would match
  // too easily.
  if (asked.size() < 2 || asked.back().size() < 3) return best;
  for (const std::string& w : wordsOf(candidate)) best = std::min(best, editDistance(asked.back(), w) + 2);
  return best;
}

}  // namespace

std::vector<std::string> nearestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t count) {
  std::vector<std::pair<int, std::string>> scored;
  for (const std::string& c : candidates) {
    // Skips repeated candidates, so a name is not suggested twice.
    if (std::any_of(scored.begin(), scored.end(), [&](const auto& s) { return s.second == c; })) continue;
    scored.emplace_back(distance(name, c), c);
  }
  // Pairs sort by distance, then by name, which gives ties a fixed order.
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(scored[i].second);
  return out;
}

std::string unknownName(const std::string& kind, const std::string& name, const std::string& where,
                        const std::vector<std::string>& candidates) {
  std::string out = "no " + kind + " '" + name + "' in " + where;
  const std::vector<std::string> near = nearestNames(name, candidates);
  // No candidates at all, so there is nothing to suggest.
  if (near.empty()) return out + " (it has none)";
  out += "; nearest: ";
  for (std::size_t i = 0; i < near.size(); ++i) out += (i ? ", '" : "'") + near[i] + "'";
  return out;
}

}  // namespace scenes
