/*
 * Swaps and returns one process-wide pointer to the boards, whose lifetime stays with the
 * installer.
 */
#include "link/connect_boards.h"

namespace {
CmbConnectBoards* g_boards = nullptr;
}

CmbConnectBoards* CmbSetConnectBoards(CmbConnectBoards* boards) {
  CmbConnectBoards* previous = g_boards;
  g_boards = boards;
  return previous;
}

CmbConnectBoards* CmbGetConnectBoards() {
  return g_boards;
}
