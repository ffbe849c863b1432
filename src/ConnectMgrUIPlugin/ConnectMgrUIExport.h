#pragma once

#include <QtGlobal>

#if defined(CONNECTMGRUI_BUILD)
#define CONNECTMGRUI_EXPORT Q_DECL_EXPORT
#else
#define CONNECTMGRUI_EXPORT Q_DECL_IMPORT
#endif
