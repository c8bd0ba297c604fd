#include "loans/EfetivacaoConsigBB.h"
#include "platform/system/InputFile.h"

#include "bank/returns/LeituraDescontos.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>
#include <vector>

namespace loans {

namespace {
namespace efetivacao_consig_impl {

constexpr int kLargura = 240;

struct Detalhe
{
    qint64 linha = 0;
    QString cpf;
    sys::Currency valor;
    bool efetivado = false;
};

QString zeros(qint64 v, int largura)
{
    const QString s = QString::number(v).rightJustified(largura, u'0');
    if (s.size() > largura)
        throw textfile::Error(QStringLiteral("O total %1 não cabe em %2 posições do trailer do lote.").arg(v).arg(largura));
    return s;
}

} // namespace efetivacao_consig_impl
} // namespace

namespace {

ResultadoEfetivacao gerarEfetivacaoDoArquivo(const EfetivacaoConsigBB& e)
{
    using namespace efetivacao_consig_impl;
    ResultadoEfetivacao res;
    const auto aviso = [&](const QString& texto) {
        e.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
        return res;
    };
    if (e.origem.trimmed().isEmpty())
        return aviso(QStringLiteral("Informe o arquivo enviado pelo banco."));
    if (e.destino.trimmed().isEmpty())
        return aviso(QStringLiteral("Informe o caminho do arquivo a ser retornado ao banco."));
    if (!QFileInfo::exists(e.origem))
        return aviso(QStringLiteral("Arquivo Inexistente."));
    const std::optional<qint64> evento = textfile::wholeNumber(e.evento);
    if (!evento || *evento > INT_MAX)
        return aviso(QStringLiteral("Informe o evento dos descontos de consignação."));
    if (e.ano.trimmed().size() != 4 || e.mes.trimmed().size() != 2)
        return aviso(QStringLiteral("Informe o ano e o mês da competência."));

    try {
        textfile::Reader r(e.origem, bank::returns::kMaxBytesArquivoDescontos);
        // First pass: the details, checked whole.
        std::vector<Detalhe> detalhes;
        qint64 linhas = 0;
        {
            textfile::LineErrors erros;
            for (textfile::Line l; r.next(l);) {
                ++linhas;
                if (auto d = bank::returns::lerDesconto(bank::returns::LayoutDesconto::ConsigBB, l, erros))
                    detalhes.push_back({l.number, d->cpf.trimmed(), d->valor, false});
            }
            if (!erros.isEmpty()) {
                e.mensagens->show(QStringLiteral("Erro"),
                                  QStringLiteral("O arquivo tem linhas inválidas; o retorno não foi gerado.\r") + erros.text(),
                                  data::MessageSink::Icon::Error);
                return res;
            }
        }
        // The deductions of the event in the competence's normal payroll, by CPF, in order of value.
        QHash<QString, std::vector<sys::Currency>> descontos;
        {
            db::Query q(*e.tx, QStringLiteral("SELECT FUNC.CPF, F.VL_TOTAL_DSP FROM FOLHA F JOIN FUNCIONARIO FUNC"
                                              " ON FUNC.MATRICULA = F.CD_FUNCIONA WHERE F.MES_REF = :M AND F.ANO_REF = :A"
                                              " AND F.TIPOFOLHA = 'N' AND F.CD_PROVENTO = :P AND F.VL_TOTAL_DSP IS NOT NULL"
                                              " ORDER BY FUNC.CPF, F.VL_TOTAL_DSP"));
            q.bind(QStringLiteral("M"), e.mes.trimmed()).bind(QStringLiteral("A"), e.ano.trimmed()).bind(QStringLiteral("P"), *evento);
            q.execute();
            while (q.next())
                descontos[q.value(0).toString().trimmed()].push_back(q.value(1).toCurrency());
        }
        // The contracts of each CPF in order of value, paired with its deductions one by one.
        {
            std::vector<std::size_t> ordem(detalhes.size());
            for (std::size_t i = 0; i < ordem.size(); ++i)
                ordem[i] = i;
            std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
                if (detalhes[a].cpf != detalhes[b].cpf)
                    return detalhes[a].cpf < detalhes[b].cpf;
                return detalhes[a].valor < detalhes[b].valor;
            });
            std::size_t n = 0;
            for (std::size_t k = 0; k < ordem.size(); ++k) {
                Detalhe& d = detalhes[ordem[k]];
                n = (k > 0 && detalhes[ordem[k - 1]].cpf == d.cpf) ? n + 1 : 0;
                const auto it = descontos.constFind(d.cpf);
                d.efetivado = !d.cpf.isEmpty() && it != descontos.constEnd() && n < it->size() && (*it)[n] == d.valor;
                if (e.progresso)
                    e.progresso(qint64(k) + 1, qint64(ordem.size()));
            }
        }

        // Second pass: the answer.
        const QString pasta = QFileInfo(e.destino).absolutePath();
        if (!QDir().mkpath(pasta))
            throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
        textfile::Output saida;
        textfile::Writer& w = saida.open(e.destino);
        r.rewind();
        std::size_t proximo = 0;
        qint64 qtd00 = 0, qtdH3 = 0, cents00 = 0, centsH3 = 0;
        for (textfile::Line l; r.next(l);) {
            const QString tipo = l.field(8, 1);
            if (tipo == u"0" || tipo == u"1" || tipo == u"9") {
                w.write(l.text);
            } else if (tipo == u"3") {
                const Detalhe& d = detalhes[proximo++];
                (d.efetivado ? qtd00 : qtdH3) += 1;
                (d.efetivado ? cents00 : centsH3) += d.valor.truncatedTo(2).toCents();
                QString s = l.text.size() < kLargura ? l.text.leftJustified(kLargura) : l.text;
                s.replace(230, 2, d.efetivado ? QStringLiteral("00") : QStringLiteral("H3"));
                w.write(s);
            } else if (tipo == u"5") {
                QString s = l.text.size() < kLargura ? l.text.leftJustified(kLargura) : l.text;
                s.replace(41, 40, zeros(qtd00, 5) + zeros(cents00, 15) + zeros(qtdH3, 5) + zeros(centsH3, 15));
                w.write(s);
                res.efetivados += qtd00;
                res.naoEfetivados += qtdH3;
                qtd00 = qtdH3 = cents00 = centsH3 = 0;
            }
        }
        res.efetivados += qtd00;
        res.naoEfetivados += qtdH3;
        saida.commit();
        res.gerado = true;
    } catch (const textfile::Error& x) {
        e.mensagens->show(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
        return ResultadoEfetivacao{};
    } catch (const db::Error& x) {
        e.mensagens->show(QStringLiteral("Erro"), x.serverText(), data::MessageSink::Icon::Error);
        return ResultadoEfetivacao{};
    }
    e.mensagens->show(data::kAttentionTitle, QStringLiteral("Arquivo gerado com sucesso"),
                      data::MessageSink::Icon::Information);
    return res;
}

} // namespace

ResultadoEfetivacao gerarEfetivacaoConsigBB(const EfetivacaoConsigBB& e)
{
    // The file made is written under a temporary name and takes its own only when whole.
    return sys::refusingOnOutOfMemory(
        e.origem, [&] { return gerarEfetivacaoDoArquivo(e); },
        [&](const QString& m) {
            e.mensagens->show(QStringLiteral("Erro"), m, data::MessageSink::Icon::Error);
            return ResultadoEfetivacao{};
        });
}

} // namespace loans
