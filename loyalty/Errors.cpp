/*
 * Constructors only: each passes the text to Exception as its message and keeps both text and
 * place for the getters.
 */
#include "loyalty/Errors.h"

ELPSError::ELPSError(const std::string& errorText, const std::string& errorPlace)
    : Exception(errorText), FErrorText(errorText), FErrorPlace(errorPlace) {}

ELPSItemNotFound::ELPSItemNotFound(const std::string& errorText, const std::string& errorPlace)
    : Exception(errorText), FErrorText(errorText), FErrorPlace(errorPlace) {}

ELPSInvalidValue::ELPSInvalidValue(const std::string& errorText, const std::string& errorPlace)
    : Exception(errorText), FErrorText(errorText), FErrorPlace(errorPlace) {}
