#pragma once
// The general summary's event lines and its bank and payslip split summed in the
// program from the figures' one pass over the selection's pay rows, in place of the
// grouped statements: the same columns, values and order as sqlResumoGeral's rows
// (fully ordered by its columns), and the net and bonds of each competence's payment
// type by the event flags kept for the competence (PROVENTOS_HISTORICOS).

#include "data/FigurasFolha.h"
#include "platform/report/DataSource.h"
#include "reports/summaries/ResumoFolhaLinhas.h"

#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

namespace summaries {

class LinhasGeral
{
public:
    // Reads the registers the statements join.
    LinhasGeral(db::Transaction& tx, const ParametrosResumo& p, int* comandos = nullptr);
    ~LinhasGeral();

    // Asks the pass for the rows (before its ler()).
    void ouvir(data::LeituraFiguras& leitura);
    // After the pass: sums up the lines and the payments.
    void fechar();
    // The event lines as sqlResumoGeral gives them (after fechar()).
    report::DataSource& linhas() { return m_linhas; }

    struct Pagamento
    {
        sys::Currency liquido;
        std::int64_t vinculos = 0;
    };
    // The net and bonds by competence ("2026", "03") and payslip (true) or bank (after fechar()).
    const std::map<std::pair<QStringList, bool>, Pagamento>& pagamentos() const { return m_pagamentos; }

private:
    struct Registros;
    // A payroll as the rows name it: ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO.
    struct Folha
    {
        db::Value ano, mes, tipoFolha, tipoDecimo;
        QString competencia;        // "YYYYMM"
        bool linhas = false;        // within the lines' competences
        bool pagamentos = false;    // within the payments' competences
        const QSet<std::int64_t>* historico = nullptr; // the events kept with ACUM_LIQUIDO 'S'
        int pagamento[2] = {-1, -1};                  // its payments' place (bank, payslip), once met
    };
    struct Chave
    {
        int evento, folha, cprov;
        bool operator==(const Chave& o) const { return evento == o.evento && folha == o.folha && cprov == o.cprov; }
    };
    struct HashChave
    {
        size_t operator()(const Chave& c) const { return qHashMulti(0, c.evento, c.folha, c.cprov); }
    };
    using Soma = SomaLinha;
    void somar(const data::LeituraFiguras::LinhaLida& q, const std::vector<int>& lugares, const data::LeituraFiguras::VinculoDaLinha& vinculo);

    std::unique_ptr<Registros> m_reg;
    QString m_de, m_ate; // the competences of the lines ("YYYYMM"); empty: the selection's
    QString m_pagDe, m_pagAte; // the competences of the payments
    sys::Currency m_fator; // the partial report's factor (ResumoGeral.h); zero: off
    std::vector<Folha> m_folhas;
    int m_folha = -1; // the last row's
    std::vector<db::Value> m_cprovs;
    QHash<QString, int> m_cprovPorTexto;
    int m_cprov = -1; // the last row's
    std::unordered_map<Chave, Soma, HashChave> m_somas;
    VinculosDistintos m_distintos; // of each line, all in one block
    std::map<std::pair<QStringList, bool>, Pagamento> m_pagamentos;
    std::map<std::pair<QStringList, bool>, int> m_indicePagamento;
    std::vector<sys::Currency> m_somaPagamento;  // the net of each payment place
    VinculosDistintos m_distintosPagamento; // of each payment place, all in one block
    // The distinct bonds of each line and of each payment place, once the pass is over.
    std::vector<std::int64_t> m_vinculos, m_pagos;
    bool m_contados = false;
    void contar();
    report::DataSource m_linhas;
};

} // namespace summaries
