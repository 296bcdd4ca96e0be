// Step of the error catalogue that every text goes through, open to the tests.
#pragma once

#include "QvcString.h"

// Puts the product's current name in place of its former one, matched without case.
CQvcString& ApplyProductName(CQvcString& text);
