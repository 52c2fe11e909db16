/*
 * Puts the current level's instruction into the label on awake; start then takes the label's text
 * into word, blanks the label and launches the sequence that appends it again letter by letter.
 * That order matters, because start types whatever the label holds.
 */
#include "game/ui/AutoTypeText.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/menu/Main_Menu.h"

namespace game {

void AutoTypeText::awake() {
  auto* label = getComponent<engine::Text>();
  if (label &&
      GameplayCalls::InRange(Instructions, Main_Menu::levelNum, "AutoTypeText", "Instructions")) {
    // An index that fails the range check leaves the label's own text to be typed.
    label->setText(Instructions[static_cast<std::size_t>(Main_Menu::levelNum)]);
  }
  if (typing) typing->setClip(Typing_Sound);
}

void AutoTypeText::start() {
  auto* label = getComponent<engine::Text>();
  if (!label) return;
  word = label->text();
  label->setText("");
  startSequence("TypeText", TypeText());
}

void AutoTypeText::onDisable() {
  if (auto* label = getComponent<engine::Text>()) label->setText("");
}

engine::Sequence AutoTypeText::TypeText() {
  if (IsSoundPlay && typing) typing->play();
  // A copy: the scene may retype while this runs.
  const std::string text = word;
  // At 0.1 s per letter, 20 letters take about 2 s.
  for (char letter : text) {
    co_await engine::waitSeconds(letterSpeed);
    if (auto* label = getComponent<engine::Text>()) label->setText(label->text() + letter);
  }
  if (typing) typing->pause();
}

}  // namespace game
