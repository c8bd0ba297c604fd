#pragma once
// Data module of the accounting integration: a dataset with keyed update
// statements over each exchange table (the organ, sector, bond-type and event
// names of the accounting's tables calculated for the integration form), the
// dataset over the SIM payrolls, the in-memory records of the court's SIM
// files with their column layouts and checks, and the error lists.

#include "data/FuncaoGeralLookups.h"
#include "integration/ChecagemRegistros.h"
#include "integration/ErrosIntegracao.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TDmIntegra : public QObject
{
    Q_OBJECT

public:
    explicit TDmIntegra(QObject* parent = nullptr);

    // The SIM records: a column with tag kNumero is a number (left-padded with
    // zeros, a decimal written with two decimals and a point), with tag kTexto
    // a text (quoted, right-padded with blanks); size is the width in the line.
    static constexpr int kTexto = 0;
    static constexpr int kNumero = 1;
    ds::ClientDataset cdsAP, cdsIR, cdsCR, cdsFP, cdsAF;
    // Findings of the checks for the error report (kind, key, the key's description, message cut
    // to 200, the kind's heading), kept in a temporary file.
    integration::ErrosIntegracao erros;
    ds::ClientDataset cdsErroAGENTES, cdsErrosIR;
    // The scratch dataset exchange files are written from and read into.
    ds::ClientDataset cdsIntegra;

    // Makes the datasets over the main database on its transaction (once).
    // `ctx` serves the calculated names and the item check's duplicate count.
    void createDatasets(const FuncaoGeral::DbCtx& ctx);
    // A dataset over a table by its name (IBQINTEGRAFOL100 ... IBQINTEGRAFOL560,
    // IBQINTEGRAFOL501, IBQINTEGRAFOL260, IBQFP); DatasetError when unknown.
    ds::Dataset& dataset(const QString& name) const;
    bool hasDataset(const QString& name) const { return m_datasets.contains(name); }

    void insereErroAgente(const QString& chave, const QString& nome, const QString& mensagem);
    void insereErroIR(const QString& codigo, const QString& descricao, const QString& mensagem);

    // The checks cdsAP runs before a post, over an agent's record read through `campo` (a
    // column's text by its name): the findings go to the error list under the record's NR_MAT
    // and NOME; true when COD_PIS is to be emptied. A generator that writes agents' lines
    // without holding them in cdsAP checks them through this.
    bool checarAgente(const integration::LerCampo& campo);

    // Counts at once how many active events carry each court code, so that the item checks of
    // the records posted to cdsIR until esquecerCodigosTcm() take their number from there
    // instead of asking the database for each record (a generator posting a month's items).
    void contarCodigosTcm();
    void esquecerCodigosTcm() { m_codigosTcm.reset(); }

    // The names the grids show for the accounting's codes; empty for an empty
    // code or when nothing matches.
    QString nomeOrgao(const QString& cdSecreta) const;
    QString nomeSetor(const QString& cdSecreta, const QString& cdSetor) const;

private:
    void cdsAPBeforePost(ds::Dataset& d);
    void cdsIRBeforePost(ds::Dataset& d);
    int contaCodigoTcm(const QString& codigoTcm) const;

    struct CamposChecados
    {
        std::vector<std::pair<const char*, int>> posicoes;
        QString operator()(const ds::Dataset& d, const char* nome);
    };
    CamposChecados m_camposAP, m_camposIR;
    std::optional<FuncaoGeral::DbCtx> m_ctx;
    std::optional<QHash<QString, int>> m_codigosTcm; // by code as the database compares it
    QHash<QString, ds::Dataset*> m_datasets;
};
