#pragma once

namespace tumblo::test {

// A first launch through the profile, the garage and Mode 1 into level 0,
// until its cut scene has handed over to driving. Scripts go on from there.
inline constexpr const char* kIntoLevelZero = R"(wait 2.1
type PlayerName Ada
type PlayerAge 30
press ProfileAvatarSave
press LogoSave
press Main_Menu_Buttons:start
press SelectFun
press Main_Menu_Buttons:mode1
press LevelSelect:0
wait-until Drive_convas 90
)";

}  // namespace tumblo::test
