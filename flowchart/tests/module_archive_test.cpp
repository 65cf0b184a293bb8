// A module through the archive: sentences, links, called-only flag and workspace; the
// edit line is not stored, and a call that would close a circle loses its target.
#include <gtest/gtest.h>

#include <memory>

#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "flowchart/tests/run_harness.h"
#include "scene/objects/object_links.h"

namespace {

struct ModuleClasses {
  SceneClasses scene;
  CxxDynamicCreator<CsmLine> line{"CsmLine", 1, 1};
  CxxDynamicCreator<CsmLineArray> lines{"CsmLineArray", 1, 1};
  CxxDynamicCreator<CsmLineOutput> output{"CsmLineOutput", 1, 1};
  CxxDynamicCreator<CsmLink> link{"CsmLink", 1, 1};
  CxxDynamicCreator<CsmModule> module{"CsmModule", 1, 1};
  CxxDynamicCreator<CsmWorkspace> workspace{"CsmWorkspace", 1, 1};
};

std::unique_ptr<CsmModule> NewModule(CscSystem& system, int32_t kind) {
  auto m = std::make_unique<CsmModule>();
  CsoCreateInfo info;
  info.system = &system;
  info.objectType = CsoTypeModule;
  info.variant = kind;
  m->Initialise(info);
  return m;
}

}  // namespace

TEST(ModuleArchiveTests, RoundTripsSentencesFlagsAndWorkspace) {
  FakeSystemServices services;
  ModuleClasses classes;
  CscSystem system;
  auto m = NewModule(system, 1);
  m->AddLine();
  m->AddLine();
  m->SetEditLine(2);
  m->SetCalledOnly(1);
  m->GetWorkspace()->SetCycle(6);
  m->GetLineAt(1)->EndCondition().GetCondition(0)->SetTime(700);
  m->UpkeepText();

  CsmModule back;
  LoadBytes(back, StoreBytes(*m));
  EXPECT_EQ(back.GetLineCount(), 3);
  EXPECT_EQ(back.GetEditLine(), 0);
  EXPECT_EQ(back.GetCalledOnly(), 1);
  ASSERT_NE(back.GetWorkspace(), nullptr);
  EXPECT_EQ(back.GetWorkspace()->GetCycle(), 6);
  EXPECT_EQ(back.GetLineAt(1)->EndCondition().GetCondition(0)->GetTime(), 700u);
  EXPECT_EQ(back.GetObjectType(), CsoTypeModule);
}

TEST(ModuleArchiveTests, CallsThatCloseACircleLoseTheirTargetOnLoading) {
  FakeSystemServices services;
  ModuleClasses classes;
  CxxDynamicCreator<CsoObjectArray> array{"CsoObjectArray", 1, 1};
  CscSystem system;
  auto a = NewModule(system, 6);
  auto b = NewModule(system, 6);
  // As a damaged or hand-made file could hold them: a calls b and b calls a.
  a->GetLineAt(0)->CallPart().m_target = b.get();
  b->GetLineAt(0)->CallPart().m_target = a.get();
  CsoObjectArray stored;
  stored.Add(a.get());
  stored.Add(b.get());
  CsoObjectArray loaded;
  LoadBytes(loaded, StoreBytes(stored));
  ASSERT_EQ(loaded.GetSize(), 2);
  std::unique_ptr<CsmModule> la(dynamic_cast<CsmModule*>(loaded.GetAt(0)));
  std::unique_ptr<CsmModule> lb(dynamic_cast<CsmModule*>(loaded.GetAt(1)));
  ASSERT_TRUE(la && lb);
  EXPECT_FALSE(la->CallsModule(la.get(), true));
  EXPECT_FALSE(lb->CallsModule(lb.get(), true));
  // b is read inside a (a's call names it) and keeps its call of a; a, finished last,
  // would close the circle and loses its target.
  EXPECT_EQ(la->GetLineAt(0)->CallPart().m_target, nullptr);
  EXPECT_EQ(lb->GetLineAt(0)->CallPart().m_target, la.get());
  a->GetLineAt(0)->CallPart().m_target = nullptr;
  b->GetLineAt(0)->CallPart().m_target = nullptr;
  loaded.Empty();
  stored.Empty();
}
