#pragma once

// Small helpers the lab files of TFMain share.

#include "UFDQuery.h"

// Closes a query on every way out of a scope, failures included.
struct TQueryCloser {
    TFDQuery *query;
    ~TQueryCloser()
    {
        if (query)
            query->Close();
    }
};
