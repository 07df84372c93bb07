// The frov interpreter of the image-processing command language: include this one header.
#pragma once

#include "lumo/lumo.h"
#include "frov/version.h"
#include "frov/core/exception.h"
#include "frov/core/interpreter.h"
