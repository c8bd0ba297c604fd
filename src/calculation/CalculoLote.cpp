#include "calculation/CalculoLote.h"

#include "calculation/Emprestimos.h"
#include "calculation/MotorFolha.h"
#include "calculation/MotorFolhaCarga.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/FuncaoGeralSql.h"
#include "data/HistoricoEventos.h"
#include "data/PayRowStore.h"
#include "platform/dataset/DatasetError.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <tuple>

namespace calculation {

namespace {

// The run's own unit inside the caller's transaction.
const char* const kMarca = "SAVEPOINT CALCULO_LOTE";
const char* const kDesfaz = "ROLLBACK TO SAVEPOINT CALCULO_LOTE";
const char* const kLibera = "RELEASE SAVEPOINT CALCULO_LOTE";

// The bonds in the order of the run: the list's, with the bonds whose tax
// takes the gross of all the person's bonds last.
std::vector<const VinculoLote*> ordemDoLote(const std::vector<VinculoLote>& vinculos, const DadosImpostos& impostos)
{
    std::vector<const VinculoLote*> ordem;
    ordem.reserve(vinculos.size());
    for (const VinculoLote& v : vinculos)
        ordem.push_back(&v);
    const auto chave = [&impostos](const VinculoLote* v) {
        const VinculoImposto* i = impostos.vinculo(v->matricula);
        return i ? std::make_tuple(i->irrfBruto2Vinculos == QLatin1String("S"), i->inssBruto2Vinculos == QLatin1String("S"))
                 : std::make_tuple(false, false);
    };
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](const VinculoLote* a, const VinculoLote* b) { return chave(a) < chave(b); });
    return ordem;
}

// The loaded rows and inputs as the database holds them after a bond's change
// set was written: real codes, the loan instalments' rows and loans, the
// vacation records of the competence.
void atualizarCarga(CompetenciaMotor& c, EmprestimosPorVinculo& emprestimos, const AlteracoesFolha& a,
                    const CalculoLote& lote)
{
    aplicarCodigos(c.folhas, a);
    for (const ParcelaEmprestimo& p : a.emprestimos) {
        PayRow linha = p.linha;
        FolhaMemoria::escalas(linha);
        std::vector<PayRow>& linhas = c.folhas.porMatricula[linha.matricula];
        auto it = std::find_if(linhas.begin(), linhas.end(), [&](const PayRow& r) { return r.codigo == linha.codigo; });
        if (it != linhas.end())
            *it = linha;
        else
            linhas.push_back(linha);   // a new code is above every code loaded
        for (EmprestimoItem& e : emprestimos[p.emprestimo.matricula])
            if (e.codigo == p.emprestimo.codigo)
                e = p.emprestimo;
    }
    for (const RegistroFerias& f : a.ferias)
        if (f.ano == lote.ano && f.mes == lote.mes) {
            c.competencia.comFerias.insert(f.matricula);
            if (!f.tipoFolha.isNull())
                c.competencia.feriasPorFolha.insert(chaveFeriasFolha(f.matricula, f.tipoFolha));
        }
}

} // namespace

void calcularVinculosLote(const CalculoLote& lote, const std::vector<VinculoLote>& vinculos,
                          const ProgressoLote& progresso)
{
    db::Transaction& tx = lote.tx;
    tx.execute(QString::fromLatin1(kMarca));
    ResumoMensagens resumo;
    try {
        CompetenciaMotor c = carregarCompetenciaMotor(tx, lote.ano, lote.mes);
        const Motor motor = lote.motor.value_or(motorConfigurado(c.registros.configuracao));
        // What the older engine reads besides: the running loans (a normal payroll only) and the bond types.
        EmprestimosPorVinculo emprestimos;
        QHash<std::int64_t, QString> regPrevTipos;
        if (motor == Motor::Antigo) {
            if (lote.tipoFolha == QLatin1Char(kFolhaNormal))
                emprestimos = CargaEmprestimos(tx).emprestimos(lote.ano, lote.mes);
            db::Query q(tx, QStringLiteral("SELECT CODIGO, REG_PREV FROM VINCULOS"));
            q.execute();
            while (q.next())
                regPrevTipos.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        }

        PayRowStore folha(tx);
        GravacaoAlteracoes gravacao(tx, folha);
        const std::vector<const VinculoLote*> ordem = ordemDoLote(vinculos, c.registros.impostos);
        const int total = int(ordem.size());
        int n = 0;
        for (const VinculoLote* v : ordem) {
            ++n;
            if (progresso && !progresso(n, total))
                throw data::Abort();
            try {
                const VinculoMotor* vinculo = c.registros.vinculo(v->matricula);
                if (!vinculo)
                    throw std::runtime_error(
                        QStringLiteral("Vínculo %1 não encontrado.").arg(v->matricula).toStdString());
                ArgumentosCalculo argumentos;
                argumentos.ano = lote.ano;
                argumentos.mes = lote.mes;
                argumentos.cdFunciona = v->cdFunciona;
                argumentos.matricula = v->matricula;
                argumentos.nivsal = v->nivsal;
                argumentos.cdCargo = v->cdCargo;
                argumentos.tipoFolha = lote.tipoFolha;
                argumentos.tipoDecimo = v->tipoDecimo;
                const ContextoMotor contexto{c.registros, c.competencia, *vinculo, argumentos, lote.usuario, lote.hoje};
                // The payroll's rows as stored, to leave the rows the engine did not change as they are.
                QHash<std::int64_t, PayRow> armazenadas;
                for (const PayRow& r : c.folhas.linhas(v->matricula))
                    if (r.codigo && r.anoRef == lote.ano && r.mesRef == lote.mes && r.tipoFolha == lote.tipoFolha)
                        armazenadas.insert(*r.codigo, r);
                FolhaMemoria memoria(c.folhas, argumentos.chave());
                AlteracoesFolha alteracoes;
                if (motor == Motor::Novo) {
                    alteracoes = CalcularFolhaNova(contexto, memoria);
                } else {
                    DadosAntigo dados;
                    if (lote.tipoFolha == QLatin1Char(kFolhaNormal))
                        dados.emprestimos = emprestimos.value(v->matricula);
                    dados.regPrevTipos = regPrevTipos;
                    alteracoes = CalcularFolhaAntiga(contexto, memoria, dados);
                }
                gravacao.escrever(alteracoes, [&armazenadas](const PayRow& r) {
                    const auto it = armazenadas.constFind(*r.codigo);
                    return it != armazenadas.cend() && *it == r;
                });
                atualizarCarga(c, emprestimos, alteracoes, lote);
                resumo.registrar(v->matricula, alteracoes.mensagens);
                if (const sys::Currency liquido = liquidoDaFolha(c.registros, memoria); liquido < sys::Currency())
                    resumo.registrarLiquidoNegativo(v->matricula, liquido);
                if (semTercoFerias(c.competencia, argumentos, memoria))
                    resumo.registrarSemTercoFerias(v->matricula);
            } catch (const data::Abort&) {
                throw;
            } catch (const ds::Abort&) {
                throw;
            } catch (...) {
                if (lote.aoFalhar)
                    lote.aoFalhar(v->matricula);
                data::relancarComPrefixo(QStringLiteral("Erro no cálculo da matrícula %1:\r\r").arg(v->matricula), tx);
            }
        }
        // The payroll's copy of the event flags, as they stand for this run.
        data::atualizarHistoricoEventos(tx, lote.ano, lote.mes, lote.tipoFolha);
    } catch (...) {
        tx.execute(QString::fromLatin1(kDesfaz));
        tx.execute(QString::fromLatin1(kLibera));
        throw;
    }
    tx.execute(QString::fromLatin1(kLibera));
    resumo.mostrar(lote.mensagens);
}

} // namespace calculation
