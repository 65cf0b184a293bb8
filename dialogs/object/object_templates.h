#pragma once
// The templates of the property windows, compiled into the program; loaded into the
// toolkit's resources once.
void CdgLoadObjectTemplates();
