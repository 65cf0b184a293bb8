/*
 * Checks captions, pictures and the conversions between control text and values. The fakes
 * declared here take over the global visual factory or media services for one test and put the
 * earlier ones back in their destructors. The archive tests store an object and load it into
 * another, or load bytes built by hand under an older schema number, and then compare what
 * arrived.
 */
#include <gtest/gtest.h>

#include "scene/objects/value_exchange.h"
#include "scene/services/media_services.h"
#include "scene/tests/internal_fakes.h"

namespace {

TEST(Caption, LinksItsDevicesWithTheirRoles) {
  RunningSystem run;
  auto caption = MakeObject<CsoCaption>(&run.system, CsoTypeCaption, 37);
  EXPECT_EQ(run.services.registrations, 1);
  auto sw = MakeInput(&run.system, CsoTypeSwitch, 4);
  auto flag = MakeInput(&run.system, CsoTypeFlag, 5);
  auto counter = MakeObject<CsdCounter>(&run.system, CsoTypeCounter, 14);
  EXPECT_TRUE(caption->AddLink(sw.get()));
  EXPECT_TRUE(caption->AddLink(flag.get()));
  // A second add of the same switch is refused, and so are a counter and the caption itself, so
  // index 0 stays the switch and index 1 the flag.
  EXPECT_FALSE(caption->AddLink(sw.get()));
  EXPECT_FALSE(caption->AddLink(counter.get()));
  EXPECT_FALSE(caption->AddLink(caption.get()));
  CsmLink link;
  ASSERT_TRUE(caption->GetLink(0, link));
  // The switch carries 1 as its second number and the flag 1 as its third, matching the input and
  // output roles these types have in the table of the next test.
  EXPECT_EQ(link.GetSecond(), 1);
  EXPECT_EQ(link.GetThird(), 0);
  ASSERT_TRUE(caption->GetLink(1, link));
  EXPECT_EQ(link.GetSecond(), 0);
  EXPECT_EQ(link.GetThird(), 1);
  EXPECT_TRUE(caption->IsLinkedTo(flag.get()));
  EXPECT_TRUE(caption->RemoveLink(flag.get()));
  EXPECT_FALSE(caption->RemoveLink(flag.get()));
  // Cleared so that the 1 read below can only come from the loss of the switch.
  caption->SetChanged(0);
  // Destroying a device that is still linked has to take its link out of the caption. The flag's
  // link went before, so the count falls to 0.
  sw.reset();
  EXPECT_EQ(caption->GetLinkCount(), 0);
  EXPECT_EQ(caption->GetChanged(), 1);
  caption->Detach();
  EXPECT_EQ(run.services.unregistrations, 1);
  EXPECT_EQ(run.services.dialogCloses, 1);
}

TEST(Caption, LinkKindsTable) {
  struct Case {
    int32_t type, kind;
    bool input, output, linkable;
  };
  // A device is linkable exactly when it has one of the two roles; the gate and the timer have
  // neither and are refused.
  const Case cases[] = {
      {CsoTypeSwitch, 4, true, false, true},        {CsoTypeLevel, 19, true, false, true},
      {CsoTypeAcceleration, 60, true, false, true}, {CsoTypeGesture, 80, true, false, true},
      {CsoTypeRadioRX, 90, true, false, true},      {CsoTypeRadioTX, 91, false, true, true},
      {CsoTypeUserSwitch, 94, true, false, true},   {CsoTypeFlag, 5, false, true, true},
      {CsoTypeMotor, 11, false, true, true},        {CsoTypeLEDs, 70, false, true, true},
      {CsoTypePiezoTune, 72, false, true, true},    {CsoTypeGate, 44, false, false, false},
      {CsoTypeTimer, 13, false, false, false},
  };
  CsoCaption caption;
  for (const Case& c : cases) {
    auto d = MakeInput(nullptr, c.type, c.kind);
    EXPECT_EQ(CsoIsInputLinkKind(d.get()), c.input) << c.type;
    EXPECT_EQ(CsoCaption::IsOutputLinkKind(d.get()), c.output) << c.type;
    EXPECT_EQ(caption.CanLink(d.get()), c.linkable) << c.type;
  }
  EXPECT_FALSE(CsoIsInputLinkKind(nullptr));
  EXPECT_FALSE(CsoCaption::IsOutputLinkKind(nullptr));
}

TEST(Caption, OffersPropertiesOnlyInDesign) {
  RunningSystem run;
  auto caption = MakeObject<CsoCaption>(&run.system, CsoTypeCaption, 37);
  EXPECT_TRUE(caption->HasProperties());
  // The same caption is asked again, so its answers must follow the system's current mode and not
  // the one it was created in.
  run.system.runMode = 1;
  EXPECT_FALSE(caption->HasProperties());
  EXPECT_FALSE(caption->InDesignMode());
  EXPECT_FALSE(caption->IsOperable());
}

TEST(Caption, LivesInTheViewItWasMadeForAndItsClonesToo) {
  RunningSystem run;
  NamedVisuals visuals;
  // The last argument picks the view: 1 gives the caption a scene visual, 0 a system visual, and
  // the other visual stays null.
  auto scene = MakeObject<CsoCaption>(&run.system, CsoTypeCaption, 37, 1);
  auto system = MakeObject<CsoCaption>(&run.system, CsoTypeCaption, 37, 0);
  EXPECT_NE(scene->GetSceneVisual(), nullptr);
  EXPECT_EQ(scene->GetSystemVisual(), nullptr);
  EXPECT_EQ(system->GetSceneVisual(), nullptr);
  EXPECT_NE(system->GetSystemVisual(), nullptr);
  scene->SetText(CxxTString(u"Door"));
  // A caption starts centred, so a clone that did not copy this setting would show 1 below.
  scene->SetCentre(0);
  std::unique_ptr<CsoObject> sceneCopy(scene->Clone());
  std::unique_ptr<CsoObject> systemCopy(system->Clone());
  auto* a = dynamic_cast<CsoCaption*>(sceneCopy.get());
  auto* b = dynamic_cast<CsoCaption*>(systemCopy.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetSceneCaption(), 1);
  EXPECT_EQ(b->GetSceneCaption(), 0);
  EXPECT_EQ(a->GetText().Std(), u"Door");
  EXPECT_EQ(a->GetCentre(), 0);
  EXPECT_EQ(static_cast<NamedVisuals::Visual*>(a->GetSceneVisual())->copiedFrom,
            scene->GetSceneVisual());
  // Two captions and two clones make one visual each, four in all; a visual made for the unused
  // view would lengthen the list.
  EXPECT_EQ(visuals.made,
            (std::vector<std::string>{"CsvCaption", "CsvCaption", "CsvCaption", "CsvCaption"}));
}

TEST(CaptionArchive, RoundTripsAndReadsOlderLayouts) {
  InternalClasses classes;
  InternalServices services;
  auto sw = MakeInput(nullptr, CsoTypeSwitch, 4);
  CsoCaption caption;
  caption.SetText(CxxTString(u"Lamp switch"));
  caption.SetAutoSize(0);
  caption.AddLink(sw.get());
  CsoCaption copy;
  LoadBytes(copy, StoreBytes(caption));
  EXPECT_EQ(copy.GetText().Std(), u"Lamp switch");
  EXPECT_EQ(copy.GetAutoSize(), 0);
  EXPECT_EQ(copy.GetCentre(), 1);
  ASSERT_EQ(copy.GetLinkCount(), 1);
  // The load created this link target, and the test deletes it while the caption is still alive.
  delete copy.GetLinkTarget(0);

  // 110: text and links, auto-sized and centred.
  Bytes b110;
  ObjectPart(b110, 110, CsoTypeCaption, 37).str(u"old");
  // One link follows. 0xFFFF announces a class that the stream has not named yet, followed by its
  // schema 1, the name length 7 and the seven letters of the name.
  b110.u16(1).u16(0xFFFF).u16(1).u16(7).b.insert(b110.b.end(), {'C', 's', 'm', 'L', 'i', 'n', 'k'});
  b110.null().u32(1).u32(1).u32(0);
  CsoCaption old110;
  // Switched off first, so the 1 expected after loading must have been set by the load.
  old110.SetAutoSize(0);
  LoadFixture(old110, b110, 110);
  EXPECT_EQ(old110.GetText().Std(), u"old");
  EXPECT_EQ(old110.GetLinkCount(), 1);
  EXPECT_EQ(old110.GetAutoSize(), 1);
  EXPECT_EQ(old110.GetCentre(), 1);

  // 100: the text only; links from before are gone.
  Bytes b100;
  ObjectPart(b100, 100, CsoTypeCaption, 37).str(u"older");
  LoadFixture(old110, b100, 100);
  EXPECT_EQ(old110.GetText().Std(), u"older");
  EXPECT_EQ(old110.GetLinkCount(), 0);
}

// Visual and viewer in one object, so the image can reach the shown item through the visual that
// the factory gave it.
class FakeViewer final : public CsvRoot, public CsoPictureViewer {
 public:
  CaaMedia* GetShownMedia() const override { return media; }
  CaaMedia* media = nullptr;
};

// Installed for its own lifetime. Each such fake restores what it found, so nested ones have to
// end in the reverse order of their making.
class NamingMedia final : public CsoMediaServices {
 public:
  NamingMedia() : previous_(CsoSetMediaServices(this)) {}
  ~NamingMedia() override { CsoSetMediaServices(previous_); }
  void GetDisplayName(const CaaMedia*, CxxTString& name) override { name = u"garden.jpg"; }

 private:
  CsoMediaServices* previous_;
};

class ViewerFactory final : public CsoVisualFactory {
 public:
  ViewerFactory() : previous_(CsoSetVisualFactory(this)) {}
  ~ViewerFactory() override { CsoSetVisualFactory(previous_); }
  // Records the class name and returns a viewer whatever the name is; the caller receives a new
  // object.
  CsvRoot* CreateVisual(const char* visualClass) override {
    made.push_back(visualClass);
    return new FakeViewer;
  }
  std::vector<std::string> made;

 private:
  CsoVisualFactory* previous_;
};

TEST(Picture, AnEmptyNameComesFromTheShownMediaItem) {
  RunningSystem run;
  // Must be in place before the image is made, because creation already asks the factory for the
  // visual.
  ViewerFactory factory;
  NamingMedia media;
  auto image = MakeObject<CsoImage>(&run.system, CsoTypeImage, 36);
  EXPECT_EQ(factory.made, (std::vector<std::string>{"CsvImage"}));
  EXPECT_EQ(image->GetSystemVisual(), nullptr);
  image->SetPictureName(u"mine");
  EXPECT_EQ(image->GetName().Std(), u"mine");
  // Null asks for the name of the shown item. There is none yet, so the name becomes empty and the
  // earlier one is not kept.
  image->SetPictureName(nullptr);
  EXPECT_TRUE(image->GetPictureName().IsEmpty());  // the viewer shows nothing yet
  int item;
  // The naming fake ignores its argument, so the address of a local int is enough as an item.
  static_cast<FakeViewer*>(image->GetSceneVisual())->media = reinterpret_cast<CaaMedia*>(&item);
  image->SetPictureName(nullptr);
  EXPECT_EQ(image->GetLabelText().Std(), u"garden.jpg");
  EXPECT_EQ(image->GetBaseName().Std(), u"garden.jpg");
  EXPECT_FALSE(image->IsEntity());
  image->Detach();
  EXPECT_EQ(run.services.unregistrations, 1);
}

TEST(PictureArchive, RoundTripsItsNameAndClones) {
  InternalClasses classes;
  InternalServices services;
  auto image = MakeObject<CsoImage>(nullptr, CsoTypeImage, 36);
  image->SetPictureName(u"sea~Image");
  CsoImage copy;
  LoadBytes(copy, StoreBytes(*image));
  EXPECT_EQ(copy.GetPictureName().Std(), u"sea~Image");
  EXPECT_EQ(copy.GetKind(), 36);
  std::unique_ptr<CsoObject> clone(image->Clone());
  ASSERT_NE(dynamic_cast<CsoImage*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetName().Std(), u"sea~Image");
}

TEST(ValueExchange, NumbersBothWays) {
  uint8_t byte = 0;
  // Reading clamps to the range of the type: 300 becomes 255 and does not wrap to 44.
  CxxTString text(u"300");
  CsoExchangeByte(false, text, byte);
  EXPECT_EQ(byte, 255);
  // Reading stops at the first character that is no digit, so 12 is kept; a text without leading
  // digits gives 0.
  text = u"12abc";
  CsoExchangeByte(false, text, byte);
  EXPECT_EQ(byte, 12);
  text = u"x";
  CsoExchangeByte(false, text, byte);
  EXPECT_EQ(byte, 0);
  int32_t i = 0;
  text = u"-42z";
  CsoExchangeInt(false, text, i);
  EXPECT_EQ(i, -42);
  CsoExchangeLong(true, text, i);
  EXPECT_EQ(text.Std(), u"-42");
  uint32_t u = 7;
  CsoExchangeULong(true, text, u);
  EXPECT_EQ(text.Std(), u"7");

  struct Case {
    double value;
    const char16_t* number;
    const char16_t* thousandths;
  };
  // 2.12345 is rounded to three places. The two writers part on the last two rows: a negative
  // number and the missing value both give 0 as thousandths, while the plain number keeps the sign
  // or leaves the text empty.
  const Case cases[] = {{2.0, u"2", u"2"},
                        {2.12345, u"2.123", u"2.123"},
                        {-3.0, u"-3", u"0"},
                        {CsdNoValue, u"", u"0"}};
  for (const Case& c : cases) {
    // A copy, because the exchange takes the variable by non-const reference and the table is
    // const.
    double v = c.value;
    CxxTString out;
    CsoExchangeNumber(true, out, v);
    EXPECT_EQ(out.Std(), c.number) << c.value;
    CsoExchangeThousandths(true, out, v);
    EXPECT_EQ(out.Std(), c.thousandths) << c.value;
  }
  double d = 0;
  text = u"lots";
  // A failed read answers false and still overwrites the variable: the 0 is replaced by the
  // missing value.
  EXPECT_FALSE(CsoExchangeDouble(false, text, d));
  EXPECT_TRUE(CsdIsNoValue(d));
  float f = 0;
  // 1e300 fits a double but not a float, so the result is held at the largest float.
  text = u"1e300";
  CsoExchangeFloat(false, text, f);
  EXPECT_EQ(f, FLT_MAX);
  double ms = 0;
  // One minute and thirty seconds are 90 x 1000 = 90000 ms. Writing it back pads the minutes to
  // two digits.
  text = u"1:30";
  CsoExchangeTime(false, text, ms);
  EXPECT_EQ(ms, 90000);
  CsoExchangeTime(true, text, ms);
  EXPECT_EQ(text.Std(), u"01:30");
}

TEST(ValueExchange, AValueRetypedInAnotherFormKeepsTheUsersText) {
  CsdResult result;
  result.SetDecimalPlaces(2);
  CsdDeviceValue value(1.5);
  // Two places would give 1.50, but this text already means 1.5 and is therefore left alone.
  CxxTString text(u"1.50000");
  CsoExchangeValue(true, text, value, &result);
  EXPECT_EQ(text.Std(), u"1.50000");
  // 2 is not the value 1.5, so the text is replaced, this time with the device's two places.
  text = u"2";
  CsoExchangeValue(true, text, value, &result);
  EXPECT_EQ(text.Std(), u"1.50");
  // Without a device the existing text is not kept, although 1.50 means the same number.
  CsoExchangeValue(true, text, value, nullptr);
  EXPECT_EQ(text.Std(), u"1.5");
  CsdDeviceValue read;
  // With no device to judge it, a word that is no number is accepted and kept as a text value.
  text = u"pear";
  EXPECT_TRUE(CsoExchangeValue(false, text, read, nullptr));
  EXPECT_EQ(read.GetText().Std(), u"pear");
}

}  // namespace
