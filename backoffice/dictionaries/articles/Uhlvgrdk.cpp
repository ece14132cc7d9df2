/*
 * Defines the global object of the group operations' documents service.
 */
#include "backoffice/dictionaries/articles/Uhlvgrdk.h"

THLVDokumentyOperacjiGrupowych HLVDokumentyOperacjiGrupowych;
