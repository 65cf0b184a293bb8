/*
 * Checks the lookups that lead from a device kind to the pins it occupies. A kind maps to a port
 * class, the class is numbered, placeable or fixed, and a fixed class has one port of its own:
 * kind 65 gives class 57, which stands on port 25. A port may in turn hold several pins, and two
 * ports collide when they are equal or, for motor ports, when they share a pin.
 */
#include "boards/assign/port_class.h"

#include <gtest/gtest.h>

TEST(PortClass, DeviceKindsMapToTheirClasses) {
  struct Case {
    int32_t kind;
    int32_t portClass;
  };
  // Kinds without a class of their own, such as 28, 96 and -1, give 0, which is a numbered class.
  // Two kinds may share a class, as 65 and 66 do.
  const Case cases[] = {{0, 0},   {2, 1},   {3, 23},  {4, 24},  {11, 54}, {12, 5},  {13, 2},
                        {22, 36}, {18, 37}, {28, 0},  {37, 0},  {42, 0},  {38, 30}, {39, 55},
                        {40, 56}, {41, 8},  {43, 9},  {50, 16}, {64, 63}, {65, 57}, {66, 57},
                        {67, 67}, {73, 76}, {75, 77}, {76, 79}, {77, 80}, {78, 22}, {79, 81},
                        {89, 91}, {90, 73}, {91, 94}, {92, 95}, {93, 72}, {94, 21}, {95, 0},
                        {96, 0},  {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CmbPortClassOfKind(c.kind), c.portClass) << c.kind;
}

TEST(PortClass, ClassesFallIntoNumberedPlaceableAndFixed) {
  struct Case {
    int32_t portClass;
    bool numbered, placeable, fixed;
  };
  // The cases sit on the edges of the ranges, such as 22 against 23 and 56 against 57. Classes 92
  // and -1 belong to no group, so code must not treat "not placeable" as "fixed".
  const Case cases[] = {
      {0, true, false, false},  {22, true, false, false},  {23, false, true, false},
      {56, false, true, false}, {57, false, false, true},  {67, false, false, true},
      {68, false, true, false}, {76, false, true, false},  {77, false, false, true},
      {78, false, true, false}, {80, false, true, false},  {81, false, false, true},
      {91, false, false, true}, {92, false, false, false}, {94, false, false, true},
      {95, false, false, true}, {-1, false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CmbIsNumberedClass(c.portClass), c.numbered) << c.portClass;
    EXPECT_EQ(CmbIsPlaceableClass(c.portClass), c.placeable) << c.portClass;
    EXPECT_EQ(CmbIsFixedClass(c.portClass), c.fixed) << c.portClass;
  }
}

TEST(PortClass, FixedClassesStandOnTheirPorts) {
  struct Case {
    int32_t portClass, port;
  };
  // Ports do not rise with the class: 63 stands on 34 but 64 on 31. Classes that are not fixed,
  // such as 54 and 23, give -1.
  const Case cases[] = {{57, 25}, {58, 26}, {62, 30}, {63, 34}, {64, 31}, {66, 33}, {67, 36},
                        {77, 35}, {81, 44}, {91, 44}, {94, 45}, {95, 46}, {54, -1}, {23, -1}};
  for (const Case& c : cases) EXPECT_EQ(CmbFixedPortOfClass(c.portClass), c.port) << c.portClass;
}

TEST(PortClass, PortsHoldTheirPins) {
  auto held = [](int32_t port) {
    std::vector<int32_t> pins;
    // The pin list ends at a negative value. An unknown port must still return a list, because the
    // loop reads the first entry without a null check.
    for (const int32_t* p = CmbPinsHeldByPort(port); *p >= 0; ++p) pins.push_back(*p);
    return pins;
  };
  EXPECT_EQ(held(23), (std::vector<int32_t>{5}));
  EXPECT_EQ(held(24), (std::vector<int32_t>{11}));
  EXPECT_EQ(held(36), (std::vector<int32_t>{3, 4, 6, 7, 9, 10}));
  EXPECT_EQ(held(39), (std::vector<int32_t>{12, 16}));
  EXPECT_EQ(held(40), (std::vector<int32_t>{0, 8}));
  EXPECT_EQ(held(41), (std::vector<int32_t>{1, 12}));
  EXPECT_EQ(held(42), (std::vector<int32_t>{8, 12}));
  EXPECT_EQ(held(43), (std::vector<int32_t>{0, 16}));
  // A plain pin has an empty list, so it does not name itself as held.
  EXPECT_TRUE(held(0).empty());
  EXPECT_TRUE(held(-1).empty());
  EXPECT_TRUE(held(99).empty());
}

TEST(PortClass, MotorPortsCollideThroughTheirPinsOnly) {
  struct Case {
    int32_t a, b;
    bool collide;
  };
  // Ports 40 and 43 share pin 0, and 41 and 42 share pin 12, while 40 and 41 share none. Ports 23
  // and 36 hold pins 5 and 3 but do not collide with them, as they are not motor ports. Equal
  // ports collide even at -1, so callers must rule out unplaced items themselves.
  const Case cases[] = {{8, 42, true},  {42, 8, true},  {12, 39, true},  {5, 23, false},
                        {3, 36, false}, {40, 43, true}, {40, 41, false}, {41, 42, true},
                        {0, 0, true},   {0, 1, false},  {67, 67, true},  {-1, 0, false},
                        {-1, -1, true}};
  for (const Case& c : cases) EXPECT_EQ(CmbPortsCollide(c.a, c.b), c.collide) << c.a << " " << c.b;
}
