#pragma once
// The program's services for a bench that opens no window: the start-up installer the
// application itself calls (persistent classes, scene, drawing, editing and board services),
// with the application's answers a document asks for as it opens, draws and saves (its
// board object, its options, its resource names), each as the application gives them.
// One for the whole bench program, made before the first document.
class BenchProgram {
 public:
  static BenchProgram& Get();

 private:
  BenchProgram();
  ~BenchProgram();
  struct State;
  State* m_state;
};
