#pragma once
// The scene drawer's view of a system and its content views (the drawing layer's
// CdwSceneServices), answered from the system's parts, its options and the document's
// media list.
class CdwSceneServices;

// Installs at start-up (the application, and tests that draw real documents); answers the
// services installed before.
CdwSceneServices* CscInstallDrawServices();
