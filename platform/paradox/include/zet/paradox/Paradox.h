#pragma once

// The whole public interface of the Paradox table file layer.
#include <zet/paradox/Family.h>
#include <zet/paradox/Maintenance.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/TableDef.h>
#include <zet/paradox/TableFile.h>
#include <zet/paradox/Recovery.h>
#include <zet/paradox/TableProperties.h>
