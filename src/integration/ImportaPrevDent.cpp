#include "integration/ImportaPrevDent.h"

#include "data/OrdemBanco.h"
#include "data/PayRowStore.h"
#include "platform/report/Format.h"
#include "platform/textfile/Reader.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

#include <algorithm>

namespace integration {

namespace {

QString valorPrevDent(sys::Currency v)
{
    return report::formatNumber(v, QStringLiteral("###,###,##0.00"));
}

} // namespace

QString checarEventoPrevDent(db::Transaction& tx, const QString& codigo, EventoPrevDent& evento)
{
    if (codigo.trimmed().isEmpty())
        return QStringLiteral("Selecione um evento");
    bool ok = false;
    const qlonglong c = codigo.trimmed().toLongLong(&ok);
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME, TIPO, OPERACAO, FIXO, CPROV FROM PROVENTOS WHERE CODIGO = :C"));
    q.bind(QStringLiteral("C"), db::Value(std::int64_t(ok ? c : -1)));
    q.execute();
    if (!ok || !q.next())
        return QStringLiteral("Nenhum evento encontrado com esse código");
    if (q.value(2).toString().trimmed() != QLatin1String("-"))
        return QStringLiteral("O evento selecionado deve ser um desconto");
    evento.codigo = q.value(0).toInt();
    evento.nome = q.value(1).toString().trimmed();
    const QString op = q.value(3).toString(), fixo = q.value(4).toString();
    evento.operacao = op.isEmpty() ? QChar(calculation::kOperacaoValor) : op.at(0);
    evento.fixo = fixo.isEmpty() ? QChar(calculation::kNaoFixo) : fixo.at(0);
    evento.cprov = q.value(5).toString().trimmed();
    return {};
}

std::pair<QString, QString> competenciaPrevDent(db::Transaction& tx)
{
    const QString am = db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA")).toString().trimmed();
    return {am.left(4), am.mid(4, 2)};
}

bool existemLancamentosPrevDent(db::Transaction& tx, std::int64_t evento, const QString& ano, const QString& mes)
{
    return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = :C AND ANO_REF = :A AND MES_REF = :M"),
                      {{QStringLiteral("C"), db::Value(evento)}, {QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}})
               .toInt()
           > 0;
}

QString logPrevDent(const QString& raiz)
{
    return QDir(raiz).filePath(QStringLiteral("temp/temp.txt"));
}

QString linhaLogPrevDent(const QString& registro, const QString& nome, const QString& cpf, sys::Currency valor,
                         bool importado)
{
    return registro + nome.leftJustified(31) + cpf.leftJustified(12) + QLatin1Char(' ')
           + valorPrevDent(valor).rightJustified(11) + QLatin1Char(' ')
           + (importado ? QStringLiteral("Importado") : QStringLiteral("Não Importado")).leftJustified(15);
}

ResultadoPrevDent importarPrevDent(db::Transaction& tx, const std::vector<LinhaPrevDent>& linhas,
                                   const EventoPrevDent& evento, const QString& ano, const QString& mes,
                                   const OpcoesPrevDent& o, const QString& arquivoLog,
                                   const std::function<void(int, int)>& progresso)
{
    ResultadoPrevDent r;
    QDir().mkpath(QFileInfo(arquivoLog).absolutePath());
    textfile::Output saida;
    textfile::Writer& log = saida.open(arquivoLog);
    db::Query vinculo(tx, QStringLiteral(
                              "SELECT FIRST 1 F.MATRICULA, VF.CD_FUNCIONA, VF.CARGO, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, "
                              "VF.LOTACAO, VF.FONTE, VF.CD_UNID_ORC, VF.VINCULO FROM FUNCIONARIO FUNC, FOLHA F, "
                              "VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = F.MATRICULA AND F.CD_FUNCIONA = FUNC.MATRICULA "
                              "AND FUNC.CPF = :CPF AND F.ANO_REF = :ANO AND F.MES_REF = :MES"));
    db::Query pessoa(tx, QStringLiteral("SELECT FIRST 1 FUNC.NOME, FUNC.CPF, VF.MATRICULA FROM FUNCIONARIO FUNC, "
                                        "VINCULOS_FUNCIONARIO VF WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND FUNC.CPF = :CPF"));
    try {
        if (o.excluirExistentes && !o.comparar)
            tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = :C AND ANO_REF || MES_REF = "
                                      "(SELECT MAX(ANO_REF || MES_REF) FROM FOLHA)"),
                       {{QStringLiteral("C"), db::Value(evento.codigo)}});
        calculation::PayRowStore store(tx);
        std::vector<ComparacaoPrevDent> lista;
        const int ultimo = int(linhas.size()) - 1;
        for (int i = 0; i < int(linhas.size()); ++i) {
            const LinhaPrevDent& l = linhas[std::size_t(i)];
            pessoa.bind(QStringLiteral("CPF"), l.cpf);
            pessoa.execute();
            const bool achou = pessoa.next();
            const QString nomePessoa = achou ? pessoa.value(0).toString().trimmed() : kMsgNaoEncontrado;
            const QString primeiroVinculo = achou ? pessoa.value(2).toString().trimmed() : QString();
            pessoa.close();
            lista.push_back({nomePessoa, achou ? l.cpf : l.cpf, l.valor, sys::Currency()});
            if (!o.comparar) {
                vinculo.bind(QStringLiteral("CPF"), l.cpf);
                vinculo.bind(QStringLiteral("ANO"), ano);
                vinculo.bind(QStringLiteral("MES"), mes);
                vinculo.execute();
                if (vinculo.next()) {
                    const QString matricula = vinculo.value(0).toString().trimmed();
                    calculation::BondOfRow b;
                    b.cdFunciona = vinculo.value(1).toInt();
                    b.cargo = vinculo.value(2).toInt();
                    b.departamento = vinculo.value(3).toInt();
                    b.setor = vinculo.value(4).toInt();
                    b.orgao = vinculo.value(5).toInt();
                    b.lotacao = vinculo.value(6).toInt();
                    b.fonte = vinculo.value(7).toInt();
                    b.unidOrc = vinculo.value(8).toInt();
                    b.vinculo = vinculo.value(9).toInt();
                    vinculo.close();
                    const calculation::PayrollKey key{matricula, ano, mes, QChar('N')};
                    calculation::PayRow row =
                        calculation::newPayRow(key, QChar('N'), b, evento.codigo, evento.cprov, o.usuario, o.hoje);
                    row.quantidade = sys::Currency::fromUnits(1);
                    row.baseCalculo = l.valor;
                    row.vlTotalDsp = l.valor;
                    row.vlTotalPro.reset();
                    row.operacao = evento.operacao;
                    row.fixo = evento.fixo;
                    row.tipoProv = QChar(calculation::kDesconto);
                    row.acao = QChar('C');
                    row.tipoCalculo = QChar('1');
                    row.ref = QString();
                    store.add(row);
                    ++r.importados;
                    log.write(linhaLogPrevDent(matricula.leftJustified(8), l.nome, l.cpf, l.valor, true));
                } else {
                    vinculo.close();
                    ++r.naoImportados;
                    r.totalNaoImportado += l.valor;
                    const QString registro = achou ? primeiroVinculo.leftJustified(8, QLatin1Char('-'))
                                                   : QString(8, QLatin1Char('-'));
                    log.write(linhaLogPrevDent(registro, achou ? l.nome : kMsgNaoEncontrado, l.cpf, l.valor, false));
                }
            }
            if (progresso)
                progresso(i, ultimo);
        }
        if (o.comparar) {
            db::Query q(tx, QStringLiteral("SELECT FUNC.NOME, FUNC.CPF, F.VL_TOTAL_DSP FROM FOLHA F, FUNCIONARIO FUNC "
                                           "WHERE FUNC.MATRICULA = F.CD_FUNCIONA AND F.MES_REF = :MES AND F.ANO_REF = :ANO "
                                           "AND F.TIPOFOLHA = 'N' AND F.CD_PROVENTO = :C "
                                           "ORDER BY FUNC.NOME, FUNC.CPF, F.VL_TOTAL_DSP"));
            q.bind(QStringLiteral("MES"), mes);
            q.bind(QStringLiteral("ANO"), ano);
            q.bind(QStringLiteral("C"), db::Value(evento.codigo));
            q.execute();
            while (q.next()) {
                const QString nome = q.value(0).toString().trimmed(), cpf = q.value(1).toString().trimmed();
                const sys::Currency v = q.value(2).isNull() ? sys::Currency() : q.value(2).toCurrency();
                auto it = std::find_if(lista.begin(), lista.end(), [&](const ComparacaoPrevDent& c) {
                    return c.cpf.trimmed() == cpf && c.valor2 == sys::Currency();
                });
                if (it != lista.end()) {
                    it->nome = nome;
                    it->cpf = cpf;
                    it->valor2 = v;
                } else {
                    lista.push_back({nome, cpf, sys::Currency(), v});
                }
            }
            for (const ComparacaoPrevDent& c : lista)
                if (c.valor != c.valor2)
                    r.diferencas.push_back(c);
            std::sort(r.diferencas.begin(), r.diferencas.end(), [](const ComparacaoPrevDent& a, const ComparacaoPrevDent& b) {
                if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
                    return c < 0;
                return std::tie(a.cpf, a.valor) < std::tie(b.cpf, b.valor);
            });
        }
        log.write(QStringLiteral("Total não Importado : ") + valorPrevDent(r.totalNaoImportado));
        // The log names persons, CPFs and amounts: the file layer writes it for the operator only.
        saida.commit([&] { tx.commitRetaining(); });
    } catch (const textfile::PlacementError& e) {
        // The rows were committed before the log was to take its name: the import stands.
        throw textfile::PlacementError(e.message() + QStringLiteral("\rA importação foi gravada; o registro não."));
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

} // namespace integration
