/*
 * Checks how motors, buggies and servos turn a requested drive into a current one, and how they
 * compare, convert to text, archive and clone. A drive is a state, a direction or action code, and
 * a speed or raw position; setting it stores it as pending, and OnTick makes it current. A buggy
 * also passes its action on to two referenced motors as pending drives, so its tick has to come
 * before theirs for them to follow in the same round. The archive tests add hand-built records of
 * older schemas to plain round trips.
 */
#include <gtest/gtest.h>

#include "scene/devices/motors.h"
#include "scene/objects/object_links.h"
#include "scene/tests/io_device_support.h"

namespace {

constexpr int32_t kMotor = 11;
constexpr int32_t kBuggy = 41;

// Packs the three parts in one order for all the devices here. The code is a direction for a motor
// or servo and an action for a buggy; n is a speed, or for a servo a raw position.
CsdDeviceValue DriveValue(int32_t state, int32_t code, int32_t n) {
  return CsdDeviceValue(state, code, n);
}

// Reference 0 is the left motor and reference 1 the right one, an order the buggy relies on. The
// buggy is declared last and so destroyed first, while the motors and the system still exist.
struct Rig {
  FakeSystemServices services;
  CscSystem system;
  IoDevicePtr<CsdMotor> left = MakeIoDevice<CsdMotor>(&system, CsoTypeMotor, 39);
  IoDevicePtr<CsdMotor> right = MakeIoDevice<CsdMotor>(&system, CsoTypeMotor, 40);
  IoDevicePtr<CsdBuggy> buggy = MakeIoDevice<CsdBuggy>(&system, CsoTypeBuggy, kBuggy);
  Rig() {
    buggy->References().Add(left.get());
    buggy->References().Add(right.get());
  }
};

TEST(Buggy, DriveTable) {
  struct Side {
    int32_t state, sense, speed;
  };
  struct Case {
    int32_t action;
    Side left, right;
  };
  // A row gives the action, then state, sense and speed for the left and the right motor. Actions
  // 0 and 1 switch both off, 2 and 3 run both the same way, 4 and 5 run them against each other,
  // and 6 to 9 halve one side with integer division: 75 / 2 = 37.
  const Case cases[] = {
      {0, {0, 2, 75}, {0, 2, 75}}, {1, {0, 2, 75}, {0, 2, 75}}, {2, {1, 2, 75}, {1, 2, 75}},
      {3, {1, 3, 75}, {1, 3, 75}}, {4, {1, 2, 75}, {1, 3, 75}}, {5, {1, 3, 75}, {1, 2, 75}},
      {6, {1, 2, 75}, {1, 2, 37}}, {7, {1, 2, 37}, {1, 2, 75}}, {8, {1, 3, 75}, {1, 3, 37}},
      {9, {1, 3, 37}, {1, 3, 75}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.buggy->Drive(1, c.action, 75);
    int32_t sense = 0, speed = 0;
    EXPECT_EQ(rig.left->GetDrive(sense, speed), c.left.state) << c.action;
    EXPECT_EQ(sense, c.left.sense) << c.action;
    EXPECT_EQ(speed, c.left.speed) << c.action;
    EXPECT_EQ(rig.right->GetDrive(sense, speed), c.right.state) << c.action;
    EXPECT_EQ(sense, c.right.sense) << c.action;
    EXPECT_EQ(speed, c.right.speed) << c.action;
    EXPECT_EQ(rig.buggy->GetPending(), 1);
  }
  Rig rig;
  rig.left->SetPendingDrive(1, 3, 10);
  rig.buggy->Drive(1, 42, 75);  // an unknown action leaves the motors alone
  int32_t sense = 0, speed = 0;
  rig.left->GetDrive(sense, speed);
  EXPECT_EQ(speed, 10);
}

TEST(Buggy, MotorsFollowOnTheSameTick) {
  Rig rig;
  for (CsdDevice* d :
       {static_cast<CsdDevice*>(rig.buggy.get()), static_cast<CsdDevice*>(rig.left.get()),
        static_cast<CsdDevice*>(rig.right.get())})
    d->OnRunStart();
  rig.buggy->SetValue(DriveValue(1, CsdDriveSteerRight, 80));
  // The buggy is listed first because its tick hands the motors their pending drive, which their
  // own ticks in the same round then take. Steering right keeps the left motor at 80 and halves
  // the right one to 40.
  TickAll(*rig.buggy, *rig.left, *rig.right);
  EXPECT_TRUE(rig.buggy->SteersRight());
  EXPECT_FALSE(rig.buggy->RunsForwards());
  EXPECT_TRUE(rig.left->RunsForwards());
  EXPECT_EQ(rig.left->GetSpeed(), 80);
  EXPECT_EQ(rig.right->GetSpeed(), 40);
}

TEST(Buggy, ADeletedMotorIsSkipped) {
  Rig rig;
  // Deleting the right motor must leave the buggy no dangling pointer: the slot reads as null, and
  // Drive passes over it while the left motor still gets its 50.
  rig.right.reset();  // its references are forgotten
  EXPECT_EQ(rig.buggy->GetMotor(1), nullptr);
  rig.buggy->Drive(1, CsdDriveForwards, 50);
  int32_t sense = 0, speed = 0;
  EXPECT_EQ(rig.left->GetDrive(sense, speed), 1);
  EXPECT_EQ(speed, 50);
}

TEST(Buggy, LinksToItsMotors) {
  Rig rig;
  EXPECT_EQ(rig.buggy->GetLinkCount(), 2);
  EXPECT_EQ(rig.buggy->GetLinkTarget(0), rig.left.get());
  EXPECT_EQ(rig.buggy->GetLinkTarget(1), rig.right.get());
  EXPECT_EQ(rig.buggy->GetLinkTarget(2), nullptr);
  EXPECT_EQ(rig.buggy->FindLink(rig.right.get()), 1);
  EXPECT_EQ(rig.buggy->FindLink(rig.left.get()), 0);
  EXPECT_EQ(rig.buggy->FindLink(rig.buggy.get()), -1);
  EXPECT_EQ(rig.buggy->GetLinkFlags(0), 0);
  CsmLink link(nullptr, 0, 0, 1);
  EXPECT_TRUE(rig.buggy->GetLink(1, link));
  EXPECT_EQ(link.GetTarget(), rig.right.get());
  EXPECT_EQ(link.GetFirst(), 1);
  EXPECT_EQ(link.GetSecond(), 1);
  EXPECT_EQ(link.GetThird(), 0);
  EXPECT_TRUE(rig.buggy->GetLink(0, link));
  EXPECT_EQ(link.GetTarget(), rig.left.get());
  EXPECT_FALSE(rig.buggy->GetLink(2, link));
  // The link index is checked against the fixed pair of motors, not against the array size: index
  // 1 still succeeds, with a null target, whereas index 2 failed above.
  rig.buggy->References().SetSize(1);  // a shorter array: no right motor
  EXPECT_TRUE(rig.buggy->GetLink(1, link));
  EXPECT_EQ(link.GetTarget(), nullptr);
}

TEST(Buggy, ApplyActionLeavesACurrentDriveAlone) {
  Rig rig;
  rig.buggy->OnRunStart();
  rig.buggy->SetValue(DriveValue(1, CsdDriveForwards, 60));
  rig.buggy->OnTick();
  rig.buggy->ApplyAction(DriveValue(1, CsdDriveForwards, 60));
  EXPECT_EQ(rig.buggy->GetPending(), 0);
  rig.buggy->ApplyAction(DriveValue(1, CsdDriveSpinLeft, 60));
  EXPECT_EQ(rig.buggy->GetPending(), 1);
}

TEST(Buggy, ReferenceValuesAreSignedByDirection) {
  // Actions 0 and 1 count as standing still and give 0. Actions 3, 8 and 9 give minus the speed,
  // while 2 and 4 to 7 keep the plus sign, even though 4 and 5 run one motor backwards.
  const std::pair<int32_t, double> cases[] = {{0, 0},  {1, 0},  {2, 30}, {3, -30}, {4, 30},
                                              {5, 30}, {6, 30}, {7, 30}, {8, -30}, {9, -30}};
  for (const auto& [action, expected] : cases) {
    Rig rig;
    rig.buggy->SetValue(DriveValue(1, action, 30));
    rig.buggy->OnTick();
    CsdDeviceValue v;
    rig.buggy->GetReferenceValue(v);
    EXPECT_EQ(v.GetNumberField(), expected) << action;
  }
}

TEST(Motors, AValueSetDuringAStepTakesEffectAtTheNextTickAndTheLastWins) {
  FakeSystemServices services;
  CscSystem system;
  auto m = MakeIoDevice<CsdMotor>(&system, CsoTypeMotor, kMotor);
  auto s = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindPositionServo);
  Rig rig;
  for (CsdOutput* o : {static_cast<CsdOutput*>(m.get()), static_cast<CsdOutput*>(s.get()),
                       static_cast<CsdOutput*>(rig.buggy.get())}) {
    o->OnRunStart();
    o->SetValue(DriveValue(1, 3, 20));
    // Both values are set before a tick, so the second overwrites the first in the pending drive.
    // GetValue still reports state 0 until OnTick, and then state 1 with code 2 and 50.
    o->SetValue(DriveValue(1, 2, 50));
    CsdDeviceValue v;
    o->GetValue(v);
    EXPECT_EQ(v.GetState(), 0) << o->GetKind();
    o->OnTick();
    o->GetValue(v);
    EXPECT_EQ(v.GetState(), 1) << o->GetKind();
    EXPECT_EQ(v.GetFirstInt(), 2) << o->GetKind();
    EXPECT_EQ(v.GetSecondInt(), 50) << o->GetKind();
    EXPECT_EQ(v.GetKinds(), uint32_t{CsdValueState | CsdValueFirstInt | CsdValueSecondInt});
  }
}

TEST(Motors, ReferenceValueAndComparisons) {
  FakeSystemServices services;
  CscSystem system;
  auto m = MakeIoDevice<CsdMotor>(&system, CsoTypeMotor, kMotor);
  m->OnRunStart();
  m->SetValue(DriveValue(1, CsdDriveBackwards, 40));
  m->OnTick();
  CsdDeviceValue v;
  m->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), -40.0);
  EXPECT_TRUE(m->RunsBackwards());
  EXPECT_FALSE(m->RunsForwards());
  // Comparisons use the speed without its sign, so 40 backwards equals 40 and exceeds 39, though
  // the reference value is -40. An operand with no value makes IsEqual false.
  EXPECT_TRUE(m->IsEqual(CsdDeviceValue(40.0)));
  EXPECT_TRUE(m->IsGreater(CsdDeviceValue(39.0)));
  EXPECT_FALSE(m->IsEqual(CsdDeviceValue()));
  m->SetValue(DriveValue(0, CsdDriveBackwards, 40));
  m->OnTick();
  m->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 0.0);
  EXPECT_TRUE(m->IsEqual(CsdDeviceValue(0.0)));  // not on: speed 0
  m->OnRunStop();
  EXPECT_EQ(m->GetSense(), CsdDriveForwards);
}

TEST(Motors, GetDriveShowsWhatTheNextTickWill) {
  CsdMotor m;
  m.SetPendingDrive(1, 3, 25);
  int32_t sense = 0, speed = 0;
  EXPECT_EQ(m.GetDrive(sense, speed), 1);
  EXPECT_EQ(sense, 3);
  EXPECT_EQ(speed, 25);
  m.OnTick();
  m.SetPendingDriveIfChanged(1, 3, 25);
  EXPECT_EQ(m.GetPending(), 0);
  m.ApplyAction(DriveValue(1, 3, 25));
  EXPECT_EQ(m.GetPending(), 0);
}

TEST(Motors, DriveTexts) {
  FakeSystemServices services;
  auto m = MakeIoDevice<CsdMotor>(nullptr, CsoTypeMotor, kMotor);
  auto pos = MakeIoDevice<CsdServo>(nullptr, CsoTypeServo, CsdKindPositionServo);
  auto rot = MakeIoDevice<CsdServo>(nullptr, CsoTypeServo, CsdKindRotationServo);
  struct Case {
    CsdDevice* device;
    const char16_t* text;
    int32_t raw;
  };
  // The text is in display units and the expected number is the raw one. A motor speed is
  // unscaled, a position servo stores tenths (90 gives 900), and a rotation servo maps -100..100
  // to 0..1800: (90 + 100) * 9 = 1710. Text that is no number gives 0 and still succeeds.
  const Case cases[] = {{m.get(), u"90", 90},
                        {pos.get(), u"90", 900},
                        {rot.get(), u"90", 1710},
                        {rot.get(), u"-100", 0},
                        {m.get(), u"fast", 0}};
  for (const auto& c : cases) {
    CsdDeviceValue v;
    EXPECT_TRUE(c.device->TextToValue(v, CxxTString(c.text)));
    EXPECT_EQ(v.GetSecondInt(), c.raw) << c.raw;
    EXPECT_EQ(v.GetState(), 2);
  }
  CxxTString out;
  pos->ValueToText(out, DriveValue(1, 2, 1800));
  EXPECT_EQ(out.Std(), u"180");
  rot->ValueToText(out, DriveValue(1, 2, 0));
  EXPECT_EQ(out.Std(), u"-100");
  m->ValueToText(out, DriveValue(1, 2, 64));
  EXPECT_EQ(out.Std(), u"64");
}

TEST(Servos, ScalesAndDirections) {
  struct Case {
    int32_t position;
    double speed;
    bool forwards;
    bool backwards;
  };
  // A rotation servo's direction follows from its position, since the code set below is 2 in all
  // four cases. Speed is position / 9 - 100, so 1350 gives 50, and the midpoint 900 gives 0 and
  // runs neither way.
  const Case cases[] = {{1800, 100, true, false},
                        {0, -100, false, true},
                        {900, 0, false, false},
                        {1350, 50, true, false}};
  FakeSystemServices services;
  CscSystem system;
  for (const auto& c : cases) {
    auto s = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindRotationServo);
    s->OnRunStart();
    s->SetValue(DriveValue(1, 2, c.position));
    s->OnTick();
    EXPECT_EQ(s->GetDisplayValue(), c.speed) << c.position;
    EXPECT_EQ(s->RunsForwards(), c.forwards) << c.position;
    EXPECT_EQ(s->RunsBackwards(), c.backwards) << c.position;
  }
  auto p = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindPositionServo);
  EXPECT_EQ(p->GetMinimum(), 0.0);
  EXPECT_EQ(p->GetMaximum(), 180.0);
  EXPECT_TRUE(p->RunsForwards());
  p->SetValue(DriveValue(0, 2, 450));
  p->OnTick();
  EXPECT_EQ(p->GetDisplayValue(), 45.0);  // off, but it has moved
  auto r = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindRotationServo);
  EXPECT_EQ(r->GetMinimum(), -100.0);
  EXPECT_EQ(r->GetMaximum(), 100.0);
}

TEST(Servos, APositionServoThatHasNotMovedHasNoValue) {
  FakeSystemServices services;
  CscSystem system;
  auto s = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindPositionServo);
  s->OnRunStart();
  // Before its first move the position servo has nothing to compare, so equal and greater are
  // false, not equal is true, and the reference number is the no-value marker.
  EXPECT_FALSE(s->IsEqual(CsdDeviceValue(900.0)));
  EXPECT_FALSE(s->IsGreater(CsdDeviceValue(0.0)));
  EXPECT_TRUE(s->IsNotEqual(CsdDeviceValue(900.0)));
  CsdDeviceValue v;
  s->GetReferenceValue(v);
  EXPECT_TRUE(CsdIsNoValue(v.GetNumberField()));
  // The operand is a raw position shown in the servo's own units.
  s->SetValue(DriveValue(1, 2, 900));
  s->OnTick();
  EXPECT_TRUE(s->HasMoved());
  EXPECT_TRUE(s->IsEqual(DriveValue(1, 2, 900)));
  EXPECT_TRUE(s->IsLess(DriveValue(1, 2, 1000)));
  EXPECT_FALSE(s->IsNotEqual(DriveValue(1, 2, 900)));
  s->OnRunStop();
  EXPECT_FALSE(s->HasMoved());
  EXPECT_EQ(s->GetPosition(), 900);
  EXPECT_EQ(s->GetSense(), CsdDriveBackwards);

  auto r = MakeIoDevice<CsdServo>(&system, CsoTypeServo, CsdKindRotationServo);
  r->OnRunStart();
  // Raw 900 is speed 900 / 9 - 100 = 0, so it equals a rotation servo that is off. Unlike the
  // position kind, this one has a value before it is first driven.
  EXPECT_TRUE(r->IsEqual(DriveValue(1, 2, 900)));  // off counts as speed 0
  r->GetReferenceValue(v);
  EXPECT_EQ(v.GetNumberField(), 0.0);
}

TEST(Servos, PulsesFollowTheKind) {
  FakeSystemServices services;
  auto p = MakeIoDevice<CsdServo>(nullptr, CsoTypeServo, CsdKindPositionServo);
  EXPECT_EQ(p->GetLowPulse(), 600);
  EXPECT_EQ(p->GetHighPulse(), 2250);
  // The two kinds have separate pulse pairs. This changes the position pair alone, so the rotation
  // kind still reads 2000, and the 500 comes back when the kind does.
  p->SetLowPulse(500);
  p->SetKind(CsdKindRotationServo);
  EXPECT_EQ(p->GetLowPulse(), 2000);
  EXPECT_EQ(p->GetHighPulse(), 1000);
  p->SetKind(CsdKindPositionServo);
  EXPECT_EQ(p->GetLowPulse(), 500);
  int32_t sense = 0, position = 0;
  p->SetPendingDrive(1, 3, 1200);
  EXPECT_TRUE(p->IsDriveSet());
  EXPECT_EQ(p->GetDrive(sense, position), 1);
  EXPECT_EQ(position, 1200);
}

TEST(MotorsArchive, EachClassRoundTrips) {
  SceneClasses classes;
  FakeSystemServices services;
  CsdMotor m;
  m.SetPendingDrive(1, 3, 45);
  m.OnTick();
  m.SetPulses(1900, 1100);
  CsdMotor m2;
  LoadBytes(m2, StoreBytes(m));
  EXPECT_EQ(m2.GetSense(), 3);
  EXPECT_EQ(m2.GetSpeed(), 45);
  EXPECT_EQ(m2.GetReversePulse(), 1900);
  EXPECT_EQ(m2.GetForwardPulse(), 1100);
  EXPECT_TRUE(m2.IsOn());

  CsdBuggy b;
  b.Drive(1, CsdDriveSpinLeft, 66);
  b.OnTick();
  CsdBuggy b2;
  LoadBytes(b2, StoreBytes(b));
  EXPECT_EQ(b2.GetAction(), CsdDriveSpinLeft);
  EXPECT_EQ(b2.GetSpeed(), 66);

  CsdServo s;
  s.SetMoveTime(750);
  s.SetPendingDrive(1, 2, 1500);
  s.OnTick();
  ASSERT_TRUE(s.HasMoved());
  CsdServo s2;
  LoadBytes(s2, StoreBytes(s));
  EXPECT_EQ(s2.GetMoveTime(), 750);
  EXPECT_EQ(s2.GetPosition(), 1500);
  EXPECT_EQ(s2.GetSense(), 2);
  EXPECT_FALSE(s2.HasMoved());  // reading clears the run flags
  EXPECT_FALSE(s2.IsDriveSet());
}

// A motor record after the device part: output part, drive words, then by version.
Bytes OldMotor(uint32_t schema) {
  Bytes b = LegacyDevicePart(schema, CsoTypeMotor, kMotor, u"motor");
  b.u32(1).u32(0);                  // state, pending state
  b.u16(3).u32(70).u16(2).u32(20);  // sense, speed, pending sense, pending speed
  if (schema >= 125 && schema <= 131) b.null().null();  // two dropped object records
  return b;
}

TEST(MotorsArchive, OlderMotorsGetTheDefaultPulses) {
  SceneClasses classes;
  // The versions sit on both sides of the format changes: 125 and 131 bound the span with the two
  // extra records, and 141 is the last without pulses. From 142 on, the reverse and then the
  // forward pulse follow the drive words.
  for (uint32_t schema : {124u, 125u, 130u, 131u, 132u, 141u}) {
    FixedSchema fixed(schema);
    CsdMotor m;
    // Odd pulses beforehand show that loading an old record writes the defaults 2000 and 1000
    // itself rather than leaving the fields alone.
    m.SetPulses(1, 2);
    LoadBytes(m, OldMotor(schema).b);
    EXPECT_EQ(m.GetSense(), 3) << schema;
    EXPECT_EQ(m.GetSpeed(), 70) << schema;
    EXPECT_EQ(m.GetPendingSense(), 2) << schema;
    EXPECT_EQ(m.GetPendingSpeed(), 20) << schema;
    EXPECT_EQ(m.GetReversePulse(), 2000) << schema;
    EXPECT_EQ(m.GetForwardPulse(), 1000) << schema;
  }
  FixedSchema fixed(142);
  Bytes b = OldMotor(142);
  b.u32(2100).u32(900);
  CsdMotor m;
  LoadBytes(m, b.b);
  EXPECT_EQ(m.GetReversePulse(), 2100);
  EXPECT_EQ(m.GetForwardPulse(), 900);
}

TEST(MotorsArchive, BuggiesBeforeVersion109HoldNothing) {
  SceneClasses classes;
  FixedSchema fixed(108);
  CsdBuggy b;
  // There are no bytes at all for version 108, so loading must not even read the device part; the
  // buggy ends with forwards, 100 and state 2.
  LoadBytes(b, {});
  EXPECT_EQ(b.GetAction(), CsdDriveForwards);
  EXPECT_EQ(b.GetSpeed(), 100);
  EXPECT_EQ(b.GetState(), 2);

  FixedSchema newer(109);
  Bytes r = LegacyDevicePart(109, CsoTypeBuggy, kBuggy, u"buggy");
  r.u32(1).u32(1).u16(7).u32(55).u16(6).u32(44);
  CsdBuggy b2;
  LoadBytes(b2, r.b);
  EXPECT_EQ(b2.GetAction(), 7);
  EXPECT_EQ(b2.GetSpeed(), 55);
  EXPECT_EQ(b2.GetPendingAction(), 6);
  EXPECT_EQ(b2.GetPendingSpeed(), 44);
}

TEST(MotorsArchive, ServosBeforeVersion141HaveNoSense) {
  SceneClasses classes;
  FixedSchema fixed(140);
  Bytes b = LegacyDevicePart(140, CsoTypeServo, CsdKindPositionServo, u"servo");
  b.u32(0).u32(0);
  b.u32(610).u32(2240).u32(1990).u32(1010).u32(650).u32(300).u32(400);
  CsdServo s;
  // Sense 3 is planted because the 140 record carries no sense words: the load itself has to put
  // the current and the pending sense at 2.
  s.SetSense(3);
  LoadBytes(s, b.b);
  EXPECT_EQ(s.GetLowPulse(), 610);
  EXPECT_EQ(s.GetMoveTime(), 650);
  EXPECT_EQ(s.GetPosition(), 300);
  EXPECT_EQ(s.GetPendingPosition(), 400);
  EXPECT_EQ(s.GetSense(), 2);
  EXPECT_EQ(s.GetPendingSense(), 2);
}

TEST(Motors, ClonesCopyTheDrive) {
  Rig rig;
  rig.buggy->Drive(1, CsdDriveSteerLeft, 90);
  rig.buggy->OnTick();
  IoDevicePtr<CsoObject> copy(rig.buggy->Clone());
  auto* b = dynamic_cast<CsdBuggy*>(copy.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetAction(), CsdDriveSteerLeft);
  // The clone refers to the same left motor as its original, not to a copy of it, so both buggies
  // drive one pair of motors.
  EXPECT_EQ(b->GetMotor(0), rig.left.get());
  rig.left->SetPulses(1800, 1200);
  IoDevicePtr<CsoObject> mc(rig.left->Clone());
  auto* m = dynamic_cast<CsdMotor*>(mc.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetReversePulse(), 1800);
  EXPECT_EQ(m->GetKind(), 39);
}

}  // namespace
