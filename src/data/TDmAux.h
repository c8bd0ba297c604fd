#pragma once
// The auxiliary data module: scratch queries that callers fill with their own
// statements, and read-only lookup lists. All run on the main transaction.
// A scratch query holds only the rows of the last statement put in it.

#include "platform/dataset/Dataset.h"

#include <QObject>

class TDm;

class TDmAux : public QObject
{
    Q_OBJECT

public:
    explicit TDmAux(TDm& dm, QObject* parent = nullptr);

    // Scratch queries: no statement and no fields until a caller sets them.
    ds::Dataset TblGeral, TblAux, TblAux2, tblAux3, tblAux4, TblGeraFixos;
    // Lookup lists.
    ds::Dataset TblCARGO_TCM_CE, TblVinc_Rais, TblNatJur, TblCNAE, TblCbor, TblMunicipio, tblCategTrab;
};
