// The lumo image library: include this one header to get all of it.
#pragma once

#include "lumo/core/pixel_types.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/core/parallel.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"
#include "lumo/math/math_expression.h"
#include "lumo/io/endian.h"
#include "lumo/io/file.h"
#include "lumo/io/fvz.h"
#include "lumo/io/folder_listing.h"
#include "lumo/io/whole_file.h"
#include "lumo/io/paths.h"
#include "lumo/io/programs.h"
#include "lumo/io/network.h"
#include "lumo/display/display.h"
