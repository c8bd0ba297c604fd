#pragma once
// The tax routines for callers outside the calculation (payslips, listings,
// exports, the bases of a payroll): the same signatures as ever, answered
// from loads read once per competence (a fixed number of statements, not
// one per bond), and the bases engine of FuncaoGeral.

#include "calculation/TabelasImpostos.h"
#include "data/ChaveMatricula.h"
#include "data/FigurasFolha.h"
#include "data/FuncaoGeralCompetencia.h"
#include "platform/db/Db.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QHash>

namespace calculation {

class MotorImpostos : public FuncaoGeral::MotorBases, public data::MotorBasesEmLote
{
public:
    // Reads through `tx` on first use of each competence.
    explicit MotorImpostos(db::Transaction& tx);
    // Answers from inputs already loaded (`folhas` gives a competence's pay rows).
    MotorImpostos(TabelasItens tabelas, DadosImpostos dados,
                  std::function<FolhasItens(const QString& ano, const QString& mes)> folhas);

    // The dependants of one person, and of every person for a whole
    // competence at once; `ir` 'S' income tax, 'N' family allowance.
    int NumDepend(const QString& cd_funciona, const QString& mes, const QString& ano, const QString& ir);
    QHash<std::int64_t, int> NumDependCompetencia(const QString& mes, const QString& ano, const QString& ir);

    sys::Currency FaixaInss(const QString& mes, const QString& ano, const QString& matricula,
                            const QString& sTipoFolha, sys::Currency salinss);
    sys::Currency TetoMaximoINSS(const QString& ano, const QString& mes);
    sys::Currency CalculaIRRF_Autonomo(const QString& Ano, const QString& mes, int Dependentes, sys::Currency Bruto,
                                       sys::Currency Previdencia, const QDate& dta_Nasc);
    sys::Currency BasePMSS(const QString& = {}, const QString& = {}, const QString& = {});

    // FuncaoGeral::MotorBases
    sys::Currency DeducoesIRRF(const QString& pessoa, const QString& matricula, const QString& mes,
                               const QString& tipoFolha, const QString& ano) override;
    sys::Currency BaseCalculoPMSS(const QString& matricula, const QString& mes, const QString& ano,
                                  const QString& tipoFolha, int tipoDecimo) override;
    sys::Currency BaseCalculoPMSS13(const QString& matricula, const QString& mes, const QString& ano,
                                    const QString& tipoFolha, int tipoDecimo) override;

    // data::MotorBasesEmLote: the month's bases (BaseCalculoPMSS outside the final
    // 13th's accumulated base) from the bonds of up to `pessoasPorBloco` persons at a
    // time (2,000 unless set; one statement in person order, no dependant read) and
    // the sums the routine reads of the competences' rows, held as one amount per
    // bond, competence and payroll type (two statements, nothing sorted); the bases
    // are kept for later runs over the same competences (one amount a bond); the
    // 13th's bases, which need the year's rows, as BaseCalculoPMSS13 answers them. An
    // engine built from inputs in memory answers each request as the routines above do.
    int basesPropriasEmLote(const QStringList& competencias,
                            const std::function<bool(data::PedidoBasePropria&)>& proximo,
                            const std::function<void(const data::PedidoBasePropria&, sys::Currency)>& resposta) override;
    void definirPessoasPorBloco(int n) { m_pessoasPorBloco = n; }

private:
    void carregarRegistros();
    const FolhasItens& folhas(const QString& ano, const QString& mes);
    // The context of a bond in a payroll; throws with a message when the bond does not exist.
    template <class F>
    auto comVinculo(const QString& matricula, const QString& ano, const QString& mes, const QString& tipoFolha, F f);

    db::Transaction* m_tx = nullptr;
    std::optional<TabelasItens> m_tabelas;
    std::optional<DadosImpostos> m_dados;
    std::function<FolhasItens(const QString&, const QString&)> m_carregarFolhas;
    std::map<QString, FolhasItens> m_folhas; // by "YYYYMM"
    int m_pessoasPorBloco = 2000;
    struct RegistrosLote
    {
        TabelasItens itens;
        DadosImpostos impostos;
    };
    std::optional<RegistrosLote> m_registrosLote;
    // The months' bases worked out: by "YYYYMM|type", then by the registration's key.
    std::map<QString, data::PorChave<sys::Currency>> m_basesMes;
    data::ChavesMatricula m_chavesBases;
};

// DeducoesIRRF of every bond of `comLinhas`, the bonds that have rows in the
// payroll ano/mes/tipoFolha (all of them, or all of some persons' bonds): the
// deductions depend on the pay rows only through which of a person's bonds
// have rows in that payroll, so a whole payroll costs the tax loads and that
// one list, and, from May 2023, each bond's legal-deduction debits inside its
// flagged sum (`deducoesEventos`, by registration; none means 0). Bonds missing
// from `dados` get no entry.
QHash<QString, sys::Currency> DeducoesIRRFFolha(const DadosImpostos& dados, const QString& ano, const QString& mes,
                                                QChar tipoFolha, const QStringList& comLinhas,
                                                const QHash<QString, sys::Currency>& deducoesEventos = {});

// The month's income-tax base of every bond with rows in the payroll ano/mes/tipoFolha, as its
// payslip prints it and the month's tax takes it: the bond's IR flagged sum
// (data::lerSomasSinalizadasFolha) without the thirteenth a rescission pays, which is taxed apart,
// less the month's deductions (DeducoesIRRFFolha: the dependants, or the simplified discount where
// it is greater), never below zero. The sums and the tax loads are read once, the bonds a block of
// persons at a time; `comandos` counts the statements.
QHash<QString, sys::Currency> BasesIrrfMes(db::Transaction& tx, const QString& ano, const QString& mes,
                                           const QString& tipoFolha, int* comandos = nullptr);

} // namespace calculation
