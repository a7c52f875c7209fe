#pragma once
// The JSON codec in one include, for the readers and writers of stored records and web replies:
// parse (strict and lenient readers), read_value and Fields, record fields (one member list for a
// record's reader and writer), enumeration words and the exact compact Writer. Any thread.

#include "framework/json/enum_words.h"
#include "framework/json/error.h"
#include "framework/json/fields.h"
#include "framework/json/number_text.h"
#include "framework/json/parse.h"
#include "framework/json/read_value.h"
#include "framework/json/record_fields.h"
#include "framework/json/string_text.h"
#include "framework/json/writer.h"
