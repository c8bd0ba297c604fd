#include "loans/RetornoConsignacaoBB.h"
#include "platform/system/InputFile.h"

#include "bank/returns/LeituraDescontos.h"
#include "platform/report/Format.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace loans {

namespace {
namespace retorno_consignacao_bb_impl {

struct PessoaCpf
{
    QString matricula;
    QString nome;
    QString cpf;
};

QString semBrancosDireita(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

} // namespace retorno_consignacao_bb_impl
} // namespace

QString linhaVerificacaoBB(const QString& matricula, const QString& nome, const QString& cpf, sys::Currency valor,
                           const QString& status)
{
    return matricula.leftJustified(8) + nome.left(30).leftJustified(31) + cpf.rightJustified(11) + u' '
           + report::formatNumber(valor, QStringLiteral("###,###,##0.00")).leftJustified(11) + u' '
           + status.leftJustified(11);
}

namespace {

bool verificarRetornoDoArquivo(const VerificacaoRetornoBB& v)
{
    using namespace retorno_consignacao_bb_impl;
    const auto aviso = [&](const QString& texto) {
        v.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
        return false;
    };
    if (v.movimento.trimmed().isEmpty())
        return aviso(QStringLiteral("Informe o caminho do arquivo de movimento."));
    if (v.retorno.trimmed().isEmpty())
        return aviso(QStringLiteral("Informe o caminho do arquivo de retorno."));
    if (!QFileInfo::exists(v.movimento))
        return aviso(QStringLiteral("Arquivo Inexistente."));

    db::Transaction& tx = *v.tx;
    try {
        // The whole file is read first: a bad instalment is named and no report is written.
        std::vector<bank::returns::LinhaDesconto> parcelas;
        qint64 linhas = 0;
        {
            textfile::Reader r(v.movimento, bank::returns::kMaxBytesArquivoDescontos);
            textfile::LineErrors erros;
            for (textfile::Line l; r.next(l);) {
                ++linhas;
                if (auto d = bank::returns::lerDesconto(bank::returns::LayoutDesconto::ConsigBB, l, erros))
                    parcelas.push_back(std::move(*d));
            }
            if (!erros.isEmpty()) {
                v.mensagens->show(QStringLiteral("Erro"),
                                  QStringLiteral("O arquivo tem linhas inválidas; o retorno não foi gerado.\r")
                                      + erros.text(),
                                  data::MessageSink::Icon::Error);
                return false;
            }
        }
        QString ano, mes;
        {
            db::Query q(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE TIPOFOLHA = 'N'"));
            q.execute();
            if (q.next() && !q.value(0).isNull()) {
                ano = q.value(0).toString().left(4);
                mes = q.value(0).toString().mid(4, 2);
            }
        }
        // The first bond of each CPF (lowest registration) and the first row of the event of each
        // bond (lowest key), read once.
        QHash<QString, PessoaCpf> porCpf;
        {
            db::Query q(tx, QStringLiteral("SELECT FUNC.CPF, FUNC.NOME, VF.MATRICULA FROM FUNCIONARIO FUNC JOIN "
                                           "VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA WHERE FUNC.CPF IS "
                                           "NOT NULL ORDER BY VF.MATRICULA"));
            q.execute();
            while (q.next()) {
                const QString cpf = semBrancosDireita(q.value(0).toString());
                if (!porCpf.contains(cpf))
                    porCpf.insert(cpf, {q.value(2).toString(), q.value(1).toString(), q.value(0).toString()});
            }
        }
        QHash<QString, std::optional<sys::Currency>> primeira;
        const std::optional<qint64> evento = textfile::wholeNumber(v.evento);
        if (evento && *evento <= INT32_MAX && !ano.isEmpty()) {
            db::Query q(tx, QStringLiteral("SELECT MATRICULA, VL_TOTAL_DSP FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                           "AND CD_PROVENTO = :P ORDER BY CODIGO"));
            q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes).bind(QStringLiteral("P"), *evento);
            q.execute();
            while (q.next()) {
                const QString m = semBrancosDireita(q.value(0).toString());
                if (!primeira.contains(m))
                    primeira.insert(m, q.value(1).isNull() ? std::nullopt
                                                           : std::optional<sys::Currency>(q.value(1).toCurrency()));
            }
        }

        const QString pasta = QFileInfo(v.retorno).absolutePath();
        if (!QDir().mkpath(pasta))
            throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
        textfile::Output saida;
        textfile::Writer& w = saida.open(v.retorno);
        w.write(QString());
        qint64 atual = 0;
        std::size_t proxima = 0;
        for (qint64 linha = 1; linha <= linhas; ++linha) {
            if (proxima < parcelas.size() && parcelas[proxima].linha == linha) {
                const bank::returns::LinhaDesconto& d = parcelas[proxima++];
                const PessoaCpf p = porCpf.value(semBrancosDireita(d.cpf));
                const auto f = primeira.constFind(semBrancosDireita(p.matricula));
                QString status = QStringLiteral("Funcionario nao esta na folha");
                if (!p.matricula.isEmpty() && f != primeira.constEnd())
                    status = f->has_value() && **f == d.valor ? QStringLiteral("IMPORTADO")
                                                              : QStringLiteral("VALOR DIFERENTE DO ARQUIVO IMPORTADO");
                w.write(linhaVerificacaoBB(p.matricula, p.nome, p.cpf, d.valor, status));
            }
            if (v.progresso)
                v.progresso(++atual, linhas);
        }
        saida.commit();
    } catch (const textfile::Error& e) {
        v.mensagens->show(QStringLiteral("Erro"), e.message(), data::MessageSink::Icon::Error);
        return false;
    } catch (const db::Error& e) {
        v.mensagens->show(QStringLiteral("Erro"), e.serverText(), data::MessageSink::Icon::Error);
        return false;
    }
    v.mensagens->show(data::kAttentionTitle, QStringLiteral("Arquivo gerado com sucesso"),
                      data::MessageSink::Icon::Information);
    return true;
}

} // namespace

bool verificarRetornoBB(const VerificacaoRetornoBB& v)
{
    // The file made is written under a temporary name and takes its own only when whole.
    return sys::refusingOnOutOfMemory(
        v.movimento, [&] { return verificarRetornoDoArquivo(v); },
        [&](const QString& m) {
            v.mensagens->show(QStringLiteral("Erro"), m, data::MessageSink::Icon::Error);
            return false;
        });
}

} // namespace loans
