#pragma once

// The host's common words, shared by the guest apps' screens.

#include <string>

// The keys of the host's "QEMCommon" string table, by position.
enum class QEMCommonString : int {
  QEMCommonDismiss = 0,
  QEMCommonClose = 1,
};

inline constexpr const char* kQEMCommonTableName = "QEMCommon";

// "QEMCommonDismiss", "QEMCommonClose"; "" for a position the table lacks.
const char* QEMCommonKey(QEMCommonString position);

// The text of |position|'s key in the host bundle's "QEMCommon" table for the
// current language (the English table's text when no translation fits), or
// the key itself when no table has it; "" for a position the table lacks.
std::string QEMCommonLocalizedString(QEMCommonString position);
