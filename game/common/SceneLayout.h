#pragma once

namespace game {

// The shape of scene objects that components find by child index or wait
// on by time. The scene builders create the children in this order and the
// components read them back by these numbers, so both take them from here.
struct SceneLayout {
  // A career level button of the menu.
  struct Mode1Button {
    static constexpr int Open = 0;    // the open level's look
    static constexpr int Lock = 1;    // the lock mark
    static constexpr int Newest = 2;  // the mark on the newest open level
    static constexpr int Shade = 3;   // the shade over a locked level
  };

  // A challenge level button: its rewarded lock overlay flips these two.
  struct Mode2Button {
    static constexpr int Open = 0;
    static constexpr int Locked = 1;
  };

  // A level's trailer point, the trigger where the trailer is coupled.
  struct TrailerPoint {
    static constexpr int Pose = 0;      // where the truck stands once coupled
    static constexpr int Marker = 1;    // the spinning marker, hidden on arrival
    static constexpr int Coupling = 2;  // the animated coupling object below
  };

  // The animated coupling object: one truck copy per garage truck, in the
  // garage's order, then the trailer copy they all back onto and its camera.
  struct Coupling {
    static constexpr int TruckCopies = 4;
    static constexpr int SharedPart = TruckCopies;
    static constexpr int View = TruckCopies + 1;
    // The truck copy reverses onto the trailer in this long.
    static constexpr float ReverseSeconds = 3.0f;
    // The player drives again this long after reaching the trailer point:
    // the reversing plus a moment to see the trailer hitched.
    static constexpr double HandBackSeconds = 3.5;
  };
  static_assert(Coupling::HandBackSeconds >= Coupling::ReverseSeconds,
                "driving cannot come back before the coupling has played");

  // The drive camera rig: its first child is the pivot, whose first child
  // carries the camera.
  struct DriveCamera {
    static constexpr int Pivot = 0;
    static constexpr int Eye = 0;
  };
};

}  // namespace game
