#include <gtest/gtest.h>

#include <string>

#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "boards/drivers/board_classes.h"
#include "shell/class_registration.h"

// The application's one registration: the shell's offers and the boards' above them.
TEST(FullRegistration, TheBoardsInterfaceClassesCloseTheStartUpOrder) {
  KorvaneRegisterPersistentClasses({&CqtOfferBoardClasses});
  // The registry's head is the creator made last.
  const CxxDynamic* last = CxxDynamic::GetHead();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::string(last->GetName()), "CqtaDocFace");
  ASSERT_NE(last->GetNext(), nullptr);
  EXPECT_EQ(std::string(last->GetNext()->GetName()), "CqtaFaceSpec");
  EXPECT_EQ(last->GetNext()->GetSchema(), 2u);
  EXPECT_NE(CxxDynamic::FindByName("CscSystem"), nullptr);
  EXPECT_NE(CxxDynamic::FindByName("CsdSwitch"), nullptr);
  CxxUnregisterPersistentClasses();
}
