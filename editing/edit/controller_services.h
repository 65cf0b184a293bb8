#pragma once
// The shell's answers to the scene and to module editing, with what the edit controller
// adds: a device or caption that leaves its system closes the open property windows, and
// an object dropped into a condition opens that condition's editor; a device's texts and an
// object's sound are edited in the controller's dialogs.
class CsmEditServices;
class CsoSystemServices;

// Install at start-up; each answers the services installed before.
CsoSystemServices* CcdInstallSceneServices();
CsmEditServices* CcdInstallEditServices();
