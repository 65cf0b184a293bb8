#pragma once
// The scene drawer's view of a system and its content views (the drawing layer's
// CdwSceneServices), and the module's standard pictures and sentence kinds, answered from
// the system's parts, its options, the document's media list and the catalogue.
class CdwSceneServices;
class CsmEditServices;

// Install at start-up (the application, and tests that draw real documents); each answers
// the services installed before.
CdwSceneServices* CscInstallDrawServices();
CsmEditServices* CscInstallModulePictures();
