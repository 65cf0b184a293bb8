/*
 * Maps numeric picture ids to resource file names through one constant table, with a lookup by id
 * and a view of the whole table for callers that walk it. Both read the same rows, so a new row
 * reaches the two at once. The rows are not sorted: 26006 stands between 495 and 496, and 400
 * comes after 415, so a search has to go through them one by one and cannot halve the range.
 * Different ids may share a name, as 205 and 405 both give mTimer.svg, so a name does not lead
 * back to a single id. The table is constant, so no set-up call is needed first.
 */
#include "shell/parts/media_names.h"

namespace {

// clang-format off
constexpr CcdMediaResourceName kNames[] = {
    {2000, u"CQT.aff"}, {2001, u"CQTS.aff"}, {2002, u"CQTF.aff"}, {201, u"mNull.aff"},
    {202, u"mSimple.svg"}, {203, u"mSignal.svg"}, {204, u"mPulse.svg"}, {207, u"mCall.aff"},
    {212, u"mReset.aff"}, {213, u"mPause.svg"}, {214, u"mRepeet.svg"}, {205, u"mTimer.svg"},
    {206, u"mCounter.svg"}, {208, u"mMemory.aff"}, {209, u"mLogger.aff"}, {210, u"mMessage.svg"},
    {211, u"mSound.svg"}, {405, u"mTimer.svg"}, {410, u"mCounter.svg"}, {415, u"mMemory.aff"},
    {400, u"mLogger.aff"}, {420, u"mMessage.svg"}, {425, u"mSound.svg"}, {300, u"sNull0.aff"},
    {305, u"sButton0.svg"}, {306, u"sButton1.svg"}, {310, u"sSwitch0.svg"}, {311, u"sSwitch1.svg"},
    {315, u"sGate0.aff"}, {316, u"sGate1.aff"}, {320, u"sPad0.aff"}, {321, u"sPad1.aff"},
    {325, u"sLamp0.svg"}, {326, u"sLamp1.svg"}, {330, u"sBuzzer0.svg"}, {331, u"sBuzzer1.svg"},
    {332, u"sBuzzer2.svg"}, {335, u"sRelay0.svg"}, {336, u"sRelay1.svg"}, {340, u"sSoleno0.svg"},
    {341, u"sSoleno1.svg"}, {345, u"sMotor0.svg"}, {346, u"sMotor1.svg"}, {347, u"sMotor2.svg"},
    {348, u"sMotor3.svg"}, {349, u"sMotor4.svg"}, {350, u"sTemp0.svg"}, {351, u"sTemp1.svg"},
    {524, u"servo_180_0.svg"}, {525, u"servo_180_1.svg"}, {526, u"servo_180_2.svg"}, {527, u"servo_180_3.svg"},
    {528, u"servo_180_4.svg"}, {529, u"servo_180_5.svg"}, {530, u"servo_180_6.svg"}, {531, u"servo_180_7.svg"},
    {532, u"servo_180_8.svg"}, {533, u"servo_180_9.svg"}, {534, u"servo_180_10.svg"}, {535, u"servo_180_11.svg"},
    {536, u"servo_180_12.svg"}, {537, u"servo_180_13.svg"}, {538, u"servo_180_14.svg"}, {539, u"servo_180_15.svg"},
    {540, u"servo_180_16.svg"}, {541, u"servo_180_17.svg"}, {542, u"servo_180_18.svg"}, {543, u"servo_180_00.svg"},
    {544, u"servo_360_0.svg"}, {545, u"servo_360_1.svg"}, {546, u"servo_360_2.svg"}, {547, u"servo_360_3.svg"},
    {548, u"servo_360_4.svg"}, {549, u"servo_360_5.svg"}, {355, u"sLight0.svg"}, {356, u"sLight1.svg"},
    {360, u"sSound0.svg"}, {361, u"sSound1.svg"}, {365, u"sPos0.aff"}, {366, u"sPos1.aff"},
    {370, u"sVoltag0.aff"}, {371, u"sVoltag1.aff"}, {375, u"sLightS0.svg"}, {376, u"sLightS1.svg"},
    {380, u"sMicros0.svg"}, {381, u"sMicros1.svg"}, {385, u"sMagnet0.svg"}, {386, u"sMagnet1.svg"},
    {426, u"sTilt0.aff"}, {427, u"sTilt1.aff"}, {390, u"sBell0.aff"}, {391, u"sBell1.aff"},
    {392, u"sBell2.aff"}, {395, u"sSign0.aff"}, {428, u"sBuggy0.svg"}, {429, u"sBuggyF.svg"},
    {430, u"sBuggyR.svg"}, {431, u"sBuggySR.svg"}, {432, u"sBuggySL.svg"}, {433, u"sBuggyFR.svg"},
    {434, u"sBuggyFL.svg"}, {435, u"sBuggyRR.svg"}, {436, u"sBuggyRL.svg"}, {437, u"sgNOT0.aff"},
    {438, u"sgNOT1.aff"}, {439, u"sgAND0.aff"}, {440, u"sgAND1.aff"}, {441, u"sgOR0.aff"},
    {442, u"sgOR1.aff"}, {443, u"sgXOR0.aff"}, {444, u"sgXOR1.aff"}, {445, u"sgNAND0.aff"},
    {446, u"sgNAND1.aff"}, {447, u"sgNOR0.aff"}, {448, u"sgNOR1.aff"}, {449, u"sgXNOR0.aff"},
    {450, u"sgXNOR1.aff"}, {451, u"sgNIB0.aff"}, {452, u"sgNIB1.aff"}, {453, u"sPhdiode0.aff"},
    {454, u"sPhdiode1.aff"}, {455, u"sRECEIVE0.aff"}, {456, u"sRECEIVE1.aff"}, {457, u"sULTRAIN0.aff"},
    {458, u"sULTRAIN1.aff"}, {476, u"sULTRAIN2.aff"}, {477, u"sULTRAIN3.aff"}, {478, u"sULTRAIN4.aff"},
    {479, u"sULTRAIN5.aff"}, {480, u"sULTRAIN6.aff"}, {481, u"sULTRAIN7.aff"}, {482, u"sULTRAIN8.aff"},
    {459, u"sPIEZOIN0.aff"}, {460, u"sPIEZOIN1.aff"}, {474, u"sPIEZOIN2.aff"}, {475, u"sPIEZOIN3.aff"},
    {461, u"sLED0.svg"}, {462, u"sLED1.svg"}, {463, u"sTRANS0.aff"}, {464, u"sTRANS1.aff"},
    {465, u"sULTRAOP0.aff"}, {466, u"sULTRAOP1.aff"}, {483, u"sULTRAOP2.aff"}, {484, u"sULTRAOP3.aff"},
    {485, u"sULTRAOP4.aff"}, {486, u"sULTRAOP5.aff"}, {487, u"sULTRAOP6.aff"}, {488, u"sULTRAOP7.aff"},
    {489, u"sULTRAOP8.aff"}, {467, u"sPIEZOOP0.svg"}, {468, u"sPIEZOOP1.svg"}, {490, u"sPIEZOOP2.svg"},
    {491, u"sPIEZOOP3.svg"}, {469, u"sOUTPORT0.aff"}, {470, u"sOUTPORT1.aff"}, {471, u"sOUTPUT0.svg"},
    {472, u"sOUTPUT1.svg"}, {473, u"mCalc.svg"}, {516, u"mSetter.svg"}, {492, u"sINPORT0.aff"},
    {493, u"sINPORT1.aff"}, {494, u"sINPUT0.svg"}, {495, u"sINPUT1.svg"}, {26006, u"qvrBOX.png"},
    {496, u"smbCOMPASS0.svg"}, {497, u"smbCOMPASS1.svg"}, {498, u"smbACCELERATION0.svg"}, {499, u"smbACCELERATION1.svg"},
    {500, u"smbTILTLEVEL0.svg"}, {501, u"smbTILTLEVEL1.svg"}, {502, u"smbLEDs0.png"}, {503, u"smbLEDs1.png"},
    {514, u"smbButton0.svg"}, {515, u"smbButton1.svg"}, {504, u"sINPUT0.aff"}, {505, u"sINPUT1.aff"},
    {506, u"sOUTPUT0.aff"}, {507, u"sOUTPUT1.aff"}, {508, u"sPot0.svg"}, {509, u"sPot1.svg"},
    {599, u"sMoisture0.svg"}, {600, u"sMoisture1.svg"}, {510, u"sPIEZOOP0.svg"}, {511, u"sPIEZOOP1.svg"},
    {512, u"sPIEZOOP2.svg"}, {513, u"sPIEZOOP3.svg"}, {552, u"sUserButton00.svg"}, {553, u"sUserButton01.svg"},
    {554, u"sUserButton10.svg"}, {555, u"sUserButton11.svg"}, {556, u"sUserButton20.svg"}, {557, u"sUserButton21.svg"},
    {558, u"sUserButton30.svg"}, {559, u"sUserButton31.svg"}, {560, u"sUserButton40.svg"}, {561, u"sUserButton41.svg"},
    {562, u"sUserButton50.svg"}, {563, u"sUserButton51.svg"}, {564, u"sUserButton60.svg"}, {565, u"sUserButton61.svg"},
    {566, u"sUserButton70.svg"}, {567, u"sUserButton71.svg"}, {568, u"sGestureFaceUp0.svg"}, {570, u"sGestureFaceDown0.svg"},
    {572, u"sGestureStandingUp0.svg"}, {574, u"sGestureInverted0.svg"}, {576, u"sGestureTiltedLeft0.svg"}, {578, u"sGestureTiltedRight0.svg"},
    {580, u"sGestureShaken0.svg"}, {584, u"sGestureFreefall0.svg"}, {586, u"sGesture3g0.svg"}, {588, u"sGesture6g0.svg"},
    {590, u"sGesture8g0.svg"}, {569, u"sGestureFaceUp1.svg"}, {571, u"sGestureFaceDown1.svg"}, {573, u"sGestureStandingUp1.svg"},
    {575, u"sGestureInverted1.svg"}, {577, u"sGestureTiltedLeft1.svg"}, {579, u"sGestureTiltedRight1.svg"}, {581, u"sGestureShaken1.svg"},
    {585, u"sGestureFreefall1.svg"}, {587, u"sGesture3g1.svg"}, {589, u"sGesture6g1.svg"}, {591, u"sGesture8g1.svg"},
    {598, u"sGesture.svg"}, {582, u"sGestureShaken2.svg"}, {583, u"sGestureShaken3.svg"}, {592, u"sUSDistance0.svg"},
    {593, u"sUSDistance1.svg"}, {594, u"sMRadioTX0.svg"}, {595, u"sMRadioTX1.svg"}, {596, u"sMRadioRX0.svg"},
    {597, u"sMRadioRX1.svg"},
};
// clang-format on

}  // namespace

// Hands out a view of the static table and not a copy, so it stays valid for the whole run and the
// caller has nothing to free. The name pointers lead to string literals, which live as long. A
// caller that loads row by row meets some files twice, for example sPIEZOOP0.svg under 467 and
// 510, so results should be keyed by id and not by name.
std::span<const CcdMediaResourceName> CcdMediaResourceNames() {
  return kNames;
}

// Scans from the front and stops at the first row with the id; a second row with the same id
// further down would show in the span but could never be found here. Id 494 gives sINPUT0.svg and
// 504 gives sINPUT0.aff, names that differ only in the extension, so the extension must be kept
// exact when a row is edited. A negative number passed as the id arrives as a large unsigned value
// and matches no row.
bool CcdGetMediaResourceName(CxxTString& out, uint32_t id) {
  for (const CcdMediaResourceName& row : kNames) {
    if (row.id == id) {
      // The name goes out as the table has it, without a folder, so whoever opens the file has to
      // supply the path.
      out = row.name;
      return true;
    }
  }
  // Reached when no row matched, as for 550 and 551, which fall in the gap between 549 and 552.
  // Without the clear, a variable reused from an earlier lookup would keep its old name, and a
  // caller that ignores the result would go on with the wrong picture.
  out.Clear();
  return false;
}
