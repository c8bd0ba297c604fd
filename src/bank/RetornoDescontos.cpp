#include "bank/RetornoDescontos.h"

#include "bank/returns/LeituraDescontos.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/PayRowStore.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdint>
#include <vector>

namespace bank {

using returns::LayoutDesconto;
using returns::LinhaDesconto;
using returns::ModoRetorno;

namespace {
namespace retorno_descontos_impl {

const QString kTituloDescontos = QStringLiteral("Zevor Ozoze");
const QString kImportado = QStringLiteral("Importado");
const QString kNaoImportado = QStringLiteral("Não Importado");
const QString kMargem = QStringLiteral("Margem inferior a 30%");

QString semBrancosDesconto(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

LayoutDesconto layoutDe(ModoRetorno modo)
{
    switch (modo) {
    case ModoRetorno::ConsigBB:
        return LayoutDesconto::ConsigBB;
    case ModoRetorno::ConsigCEF:
        return LayoutDesconto::ConsigCEF;
    case ModoRetorno::ConsigCruzSul:
        return LayoutDesconto::CruzSul;
    case ModoRetorno::ComVoce:
        return LayoutDesconto::ComVoce;
    case ModoRetorno::DescAbs:
        return LayoutDesconto::DescAbs;
    default:
        return LayoutDesconto::EventoCsv;
    }
}

// A bond with its person, read once per run.
struct VinculoDesconto
{
    QString matricula;
    QString nome;
    QString cpf; // without trailing blanks
    bool ativoProcessado = false;
    std::optional<qint64> primeiraLinha; // lowest CODIGO of its pay rows in the competence
    calculation::BondOfRow bond;
};

struct CadastroDesconto
{
    std::vector<VinculoDesconto> vinculos;            // by registration
    QHash<QString, std::vector<int>> porCpf;  // CPF -> bonds, lowest registration first
    QHash<QString, int> porMatricula;
    QHash<QString, sys::Currency> liquido;    // normal payroll's net of each registration

    void ler(db::Transaction& tx, const QString& ano, const QString& mes, bool comLiquido)
    {
        QHash<QString, qint64> primeira;
        {
            db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, MIN(CODIGO) FROM FOLHA WHERE ANO_REF = :A AND "
                                           "MES_REF = :M GROUP BY MATRICULA, CD_FUNCIONA"));
            q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
            q.execute();
            while (q.next())
                primeira.insert(semBrancosDesconto(q.value(0).toString()) + u'|' + q.value(1).toString(),
                                q.value(2).toInt());
        }
        db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, VF.CD_FUNCIONA, VF.DEPARTAMENTO, "
                                       "VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.CD_UNID_ORC, VF.CARGO, VF.VINCULO, "
                                       "VF.ATIVO, VF.PROCESSA FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF ON "
                                       "VF.CD_FUNCIONA = FUNC.MATRICULA ORDER BY VF.MATRICULA"));
        q.execute();
        while (q.next()) {
            VinculoDesconto v;
            v.matricula = semBrancosDesconto(q.value(0).toString());
            v.nome = q.value(1).toString();
            v.cpf = q.value(2).isNull() ? QString() : semBrancosDesconto(q.value(2).toString());
            v.bond.cdFunciona = q.value(3).toInt();
            v.bond.departamento = q.value(4).toInt();
            v.bond.setor = q.value(5).toInt();
            v.bond.orgao = q.value(6).toInt();
            v.bond.lotacao = q.value(7).toInt();
            v.bond.fonte = q.value(8).toInt();
            v.bond.unidOrc = q.value(9).toInt();
            v.bond.cargo = q.value(10).toInt();
            v.bond.vinculo = q.value(11).toInt();
            v.ativoProcessado = q.value(12).toString().trimmed() == QLatin1String("S")
                                && q.value(13).toString().trimmed() == QLatin1String("S");
            const auto p = primeira.constFind(v.matricula + u'|' + QString::number(v.bond.cdFunciona));
            if (p != primeira.constEnd())
                v.primeiraLinha = *p;
            const int i = int(vinculos.size());
            if (!v.cpf.isEmpty())
                porCpf[v.cpf].push_back(i);
            porMatricula.insert(v.matricula, i);
            vinculos.push_back(std::move(v));
        }
        if (comLiquido) {
            // Nulls count as nothing: a bond with earnings only still has its net.
            db::Query l(tx, QStringLiteral("SELECT MATRICULA, SUM(COALESCE(VL_TOTAL_PRO, 0)) - SUM(COALESCE(VL_TOTAL_DSP, "
                                           "0)) FROM FOLHA WHERE TIPOFOLHA = 'N' AND ANO_REF = :A AND MES_REF = :M "
                                           "GROUP BY MATRICULA"));
            l.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
            l.execute();
            while (l.next())
                liquido.insert(semBrancosDesconto(l.value(0).toString()),
                               l.value(1).toCurrency());
        }
    }

    const std::vector<int>& doCpf(const QString& cpf) const
    {
        static const std::vector<int> nenhum;
        const auto it = porCpf.constFind(semBrancosDesconto(cpf));
        return it == porCpf.constEnd() ? nenhum : *it;
    }
    int daMatricula(const QString& matricula) const { return porMatricula.value(semBrancosDesconto(matricula), -1); }
    const VinculoDesconto& at(int i) const { return vinculos[std::size_t(i)]; }

    // The bond among `candidatos` that `aceita`, lowest registration first.
    template <typename Aceita>
    int menor(const std::vector<int>& candidatos, int outro, Aceita aceita) const
    {
        int achado = -1;
        for (int i : candidatos)
            if (aceita(at(i))) {
                achado = i;
                break;
            }
        if (outro >= 0 && aceita(at(outro)) && (achado < 0 || at(outro).matricula < at(achado).matricula))
            achado = outro;
        return achado;
    }
};

struct CasamentoDesconto
{
    int folha = -1;  // the bond with pay rows the line goes to
    int pessoa = -1; // the bond found in the register, whatever the competence
    std::optional<qint64> idFolha;
};

CasamentoDesconto casar(ModoRetorno modo, const CadastroDesconto& c, const LinhaDesconto& d)
{
    CasamentoDesconto m;
    const auto naFolha = [](const VinculoDesconto& v) { return v.primeiraLinha.has_value(); };
    const auto qualquer = [](const VinculoDesconto&) { return true; };
    switch (modo) {
    case ModoRetorno::ConsigBB: {
        // The person's pay row of lowest key decides the bond.
        for (int i : c.doCpf(d.cpf))
            if (c.at(i).primeiraLinha && (m.folha < 0 || *c.at(i).primeiraLinha < *c.at(m.folha).primeiraLinha))
                m.folha = i;
        if (m.folha >= 0)
            m.idFolha = c.at(m.folha).primeiraLinha;
        m.pessoa = c.menor(c.doCpf(d.cpf), -1, qualquer);
        break;
    }
    case ModoRetorno::ConsigCEF:
        m.folha = c.menor(c.doCpf(d.cpf), c.daMatricula(d.matricula),
                          [](const VinculoDesconto& v) { return v.primeiraLinha && v.ativoProcessado; });
        m.pessoa = c.menor(c.doCpf(d.cpf), -1, qualquer);
        break;
    case ModoRetorno::ConsigCruzSul: {
        const int i = c.daMatricula(d.matricula);
        if (i >= 0 && naFolha(c.at(i)) && c.at(i).cpf == semBrancosDesconto(d.cpf))
            m.folha = i;
        break;
    }
    case ModoRetorno::ComVoce:
    case ModoRetorno::DescAbs:
        m.folha = c.menor(c.doCpf(d.cpf), c.daMatricula(d.matricula), naFolha);
        m.pessoa = c.menor(c.doCpf(d.cpf), c.daMatricula(d.matricula), qualquer);
        break;
    default: {
        const int i = c.daMatricula(d.matricula);
        if (i >= 0 && naFolha(c.at(i)))
            m.folha = i;
        break;
    }
    }
    return m;
}

} // namespace retorno_descontos_impl
} // namespace

using namespace retorno_descontos_impl;

bool ehModoDesconto(ModoRetorno modo)
{
    switch (modo) {
    case ModoRetorno::ConsigBB:
    case ModoRetorno::ConsigCEF:
    case ModoRetorno::ConsigCruzSul:
    case ModoRetorno::ComVoce:
    case ModoRetorno::DescAbs:
    case ModoRetorno::ImportaEveCsv:
        return true;
    default:
        return false;
    }
}

std::optional<EventoDesconto> verificaEventoDesconto(db::Transaction& tx, data::MessageSink& mensagens,
                                                     const QString& codigo)
{
    const QString texto = codigo.trimmed();
    if (texto.isEmpty()) {
        mensagens.show(kTituloDescontos, QStringLiteral("Selecione um evento"), data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    std::optional<EventoDesconto> ev;
    if (const std::optional<qint64> numero = textfile::wholeNumber(texto); numero && *numero <= INT32_MAX) {
        db::Query q(tx, QStringLiteral("SELECT TIPO, OPERACAO, FIXO, CPROV FROM PROVENTOS WHERE CODIGO = :C"));
        q.bind(QStringLiteral("C"), *numero);
        q.execute();
        if (q.next())
            ev = EventoDesconto{*numero, q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()};
    }
    if (!ev) {
        mensagens.show(kTituloDescontos, QStringLiteral("Nenhum evento encontrado com esse código"),
                       data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    if (ev->tipo != QLatin1String("-")) {
        mensagens.show(kTituloDescontos, QStringLiteral("O evento selecionado deve ser um desconto"),
                       data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    return ev;
}

QString montaLinhaResumo(const QString& matricula, QChar preenchimento, const QString& nome,
                         const std::optional<QString>& cpf, const std::optional<QString>& referencia,
                         sys::Currency valor, const QString& status)
{
    QString s = matricula.leftJustified(8, preenchimento) + nome.leftJustified(31);
    if (cpf)
        s += cpf->leftJustified(12);
    if (referencia)
        s += *referencia + u' ';
    s += valorListagem(valor).rightJustified(11) + u' ';
    s += status == kMargem ? status : status.leftJustified(15);
    return s;
}

std::optional<ListagemRetorno> importarDescontos(const AmbienteRetorno& amb, const PedidoRetorno& pedido,
                                                 const QString& ano, const QString& mes)
{
    db::Transaction& tx = *amb.tx;
    data::MessageSink& msg = *amb.mensagens;
    const ModoRetorno modo = pedido.modo;
    const LayoutDesconto layout = layoutDe(modo);
    const bool banco = modo == ModoRetorno::ConsigBB || modo == ModoRetorno::ConsigCEF;
    const bool consignacao = banco || modo == ModoRetorno::ConsigCruzSul;
    const bool parceiro = modo == ModoRetorno::ComVoce || modo == ModoRetorno::DescAbs;
    const bool margem = banco && pedido.criticarMargem;

    const std::optional<EventoDesconto> evento = verificaEventoDesconto(tx, msg, pedido.evento);
    if (!evento)
        return std::nullopt;

    // The whole file is read and checked before anything changes.
    std::vector<LinhaDesconto> linhas;
    {
        textfile::Reader r(pedido.arquivo, returns::kMaxBytesArquivoDescontos);
        textfile::LineErrors erros;
        textfile::AmountTotal total;
        for (textfile::Line l; r.next(l);) {
            if (auto d = returns::lerDesconto(layout, l, erros); d && total.add(l.number, d->valor, erros))
                linhas.push_back(std::move(*d));
        }
        if (!erros.isEmpty()) {
            msg.show(QStringLiteral("Erro"), QStringLiteral("O arquivo tem linhas inválidas; nada foi gravado.\r") + erros.text(),
                     data::MessageSink::Icon::Error);
            return std::nullopt;
        }
    }
    if (ano.isEmpty()) {
        msg.show(kTituloDescontos, QStringLiteral("Nenhuma competência encontrada na folha de pagamento."),
                 data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    const QString competencia = ano + mes;
    {
        FuncaoGeral::SqlEnv env;
        env.root = amb.raiz;
        env.mensagens = amb.mensagens;
        env.hoje = amb.hoje;
        if (FuncaoGeral::VerificaFolhaFechada(FuncaoGeral::DbCtx{tx, env}, competencia, QStringLiteral("N"))) {
            msg.show(kTituloDescontos, QStringLiteral("Esta folha já está fechada."), data::MessageSink::Icon::Error);
            return std::nullopt;
        }
    }
    bool excluir = false;
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CD_PROVENTO = :C AND ANO_REF = :A AND "
                                       "MES_REF = :M AND TIPOFOLHA = 'N'"));
        q.bind(QStringLiteral("C"), evento->codigo).bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
        q.execute();
        if (q.next())
            excluir = amb.perguntar
                      && amb.perguntar(QStringLiteral("Já existe(m) registro(s) do evento ") + pedido.nomeEvento
                                       + QStringLiteral("\r                    cadastrado(s) para essa competência"
                                                        "\r                                      Deseja Excluí-los ?"));
    }

    ListagemRetorno l = listagemVazia(modo);
    textfile::Output saida;
    try {
        if (excluir) {
            db::Query d(tx, QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = :C AND ANO_REF = :A AND MES_REF = :M "
                                           "AND TIPOFOLHA = 'N'"));
            d.bind(QStringLiteral("C"), evento->codigo).bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
            d.executeUpdate();
        }
        if (banco) {
            db::Query d(tx, QStringLiteral("DELETE FROM RETORNO_MARGEM WHERE COMPETENCIA = :C AND PROVENTO = :P"));
            d.bind(QStringLiteral("C"), competencia).bind(QStringLiteral("P"), evento->codigo);
            d.executeUpdate();
        }
        CadastroDesconto cadastro;
        cadastro.ler(tx, ano, mes, margem);

        textfile::Writer* naoImportados = nullptr;
        if (banco) {
            const QString pasta = QDir(amb.raiz).filePath(QStringLiteral("bin"));
            if (!QDir().mkpath(pasta))
                throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
            naoImportados = &saida.open(QDir(pasta).filePath(QStringLiteral("temp.txt")));
        }

        calculation::PayRowStore store(tx);
        db::Query retorno(tx, QStringLiteral(
            "INSERT INTO RETORNO_MARGEM (CPF, LINHA, STATUS, COMPETENCIA, VALOR, MATRICULA, PROVENTO, MOTIVO, NOME, "
            "ORGAO, CD_FUNCIONA, ID_FOLHA) VALUES (:CPF, :LINHA, :STATUS, :COMP, :VALOR, :MAT, :PROV, :MOTIVO, :NOME, "
            ":ORGAO, :FUNC, :IDF)"));
        const auto gravarRetorno = [&](const LinhaDesconto& d, const VinculoDesconto& v, bool importada,
                                       std::optional<qint64> idFolha) {
            retorno.bind(QStringLiteral("CPF"), d.cpf.left(11))
                .bind(QStringLiteral("LINHA"), d.texto)
                .bind(QStringLiteral("STATUS"), importada ? QStringLiteral("S") : QStringLiteral("N"))
                .bind(QStringLiteral("COMP"), competencia)
                .bind(QStringLiteral("VALOR"), d.valor)
                .bind(QStringLiteral("MAT"), v.matricula)
                .bind(QStringLiteral("PROV"), evento->codigo)
                .bind(QStringLiteral("MOTIVO"), importada ? QStringLiteral("H0") : QStringLiteral("H8"))
                .bind(QStringLiteral("NOME"), modo == ModoRetorno::ConsigBB ? d.nome.leftJustified(31) : d.nome)
                .bind(QStringLiteral("ORGAO"), v.bond.orgao)
                .bind(QStringLiteral("FUNC"), v.bond.cdFunciona)
                .bind(QStringLiteral("IDF"), idFolha ? db::Value(*idFolha) : db::Value());
            retorno.executeUpdate();
        };

        const QDate hoje = amb.hoje ? amb.hoje() : QDate::currentDate();
        sys::Currency valorArquivo, valorImportado, valorNaoImportado;
        qint64 contador = 0;
        for (const LinhaDesconto& d : linhas) {
            const CasamentoDesconto m = casar(modo, cadastro, d);
            const std::optional<QString> ref = consignacao ? std::optional<QString>(d.referencia) : std::nullopt;
            const std::optional<QString> cpfColuna =
                modo == ModoRetorno::ImportaEveCsv ? std::nullopt : std::optional<QString>(d.cpf);
            QString nomeLinha = d.nome;
            if (modo == ModoRetorno::ConsigCruzSul || modo == ModoRetorno::ImportaEveCsv)
                nomeLinha = nomeLinha.left(30);
            if (parceiro)
                nomeLinha = m.pessoa >= 0 ? cadastro.at(m.pessoa).nome.left(30) : QString();
            QString resumo;
            if (m.folha >= 0) {
                const VinculoDesconto& v = cadastro.at(m.folha);
                sys::Currency teto;
                if (margem)
                    teto = cadastro.liquido.value(v.matricula) * sys::Rate::ratio(3, 10);
                calculation::PayrollKey chave{v.matricula, ano, mes, QChar(calculation::kFolhaNormal)};
                calculation::PayRow row = calculation::newPayRow(chave, QChar(calculation::kDecimoNenhum), v.bond,
                                                                 evento->codigo, evento->cprov, amb.usuario, hoje);
                row.tipoProv = QChar(calculation::kDesconto);
                row.operacao = evento->operacao.isEmpty() ? QChar(calculation::kOperacaoValor) : evento->operacao.at(0);
                row.fixo = evento->fixo.isEmpty() ? QChar(calculation::kNaoFixo) : evento->fixo.at(0);
                row.quantidade = sys::Currency::fromUnits(1);
                row.baseCalculo = d.valor;
                row.vlTotalDsp = d.valor;
                if (consignacao)
                    row.ref = d.referencia;
                store.add(row);
                if (margem)
                    cadastro.liquido[v.matricula] = cadastro.liquido.value(v.matricula) - d.valor;
                const bool acima = margem && d.valor > teto;
                resumo = montaLinhaResumo(v.matricula, u' ', nomeLinha,
                                          modo == ModoRetorno::ComVoce ? std::optional<QString>(d.cpfImpresso) : cpfColuna,
                                          ref, d.valor, acima ? kMargem : kImportado);
                if (banco)
                    gravarRetorno(d, v, true, modo == ModoRetorno::ConsigBB ? m.idFolha : std::nullopt);
                if (banco && amb.comparacao) {
                    // The register's name and CPF of the person the line's CPF finds.
                    if (m.pessoa >= 0)
                        amb.comparacao(cadastro.at(m.pessoa).nome, cadastro.at(m.pessoa).cpf, d.valor);
                    else
                        amb.comparacao(QStringLiteral("Funcionário não encontrado"), d.cpf, d.valor);
                    if (acima)
                        amb.comparacao(kMargem, d.cpf, d.valor);
                }
                valorImportado += d.valor;
            } else {
                if (m.pessoa >= 0) {
                    const VinculoDesconto& v = cadastro.at(m.pessoa);
                    resumo = montaLinhaResumo(v.matricula, parceiro ? u' ' : u'-', nomeLinha, cpfColuna, ref, d.valor,
                                              kNaoImportado);
                    if (banco)
                        gravarRetorno(d, v, false, std::nullopt);
                    if (banco && amb.comparacao)
                        amb.comparacao(v.nome, v.cpf, d.valor);
                } else {
                    QString nome = nomeLinha;
                    if (banco)
                        nome = QStringLiteral("Funcionário não encontrado");
                    else if (parceiro)
                        nome = QStringLiteral("Sem Registro");
                    resumo = montaLinhaResumo(parceiro ? QStringLiteral("  -") : QString(), parceiro ? u' ' : u'-', nome,
                                              cpfColuna, ref, d.valor, kNaoImportado);
                    if (banco && amb.comparacao)
                        amb.comparacao(QStringLiteral("Funcionário não encontrado"), d.cpf, d.valor);
                }
                if (naoImportados)
                    naoImportados->write(resumo);
                valorNaoImportado += d.valor;
            }
            valorArquivo += d.valor;
            l.linhas << resumo;
            if (amb.progresso)
                amb.progresso(++contador, qint64(linhas.size()));
        }
        l.linhas << QStringLiteral("Total do Arquivo   : ") + valorListagem(valorArquivo);
        l.linhas << QStringLiteral("Total do Importado : ") + valorListagem(valorImportado);
        if (naoImportados)
            naoImportados->write(QStringLiteral("Total não Importado : ") + valorListagem(valorNaoImportado));
        // The list names persons and their CPF: the file layer writes it for its owner only.
        saida.commit([&] { tx.commitRetaining(); });
    } catch (const textfile::PlacementError& erro) {
        // The rows were committed before the list was to take its name: the import stands.
        msg.show(QStringLiteral("Erro"), erro.message() + QStringLiteral("\rA importação foi gravada; a lista não."),
                 data::MessageSink::Icon::Error);
        return l;
    } catch (const textfile::Error& erro) {
        tx.rollbackRetaining();
        msg.show(QStringLiteral("Erro"), erro.message() + QStringLiteral("\rNada foi gravado."),
                 data::MessageSink::Icon::Error);
        return std::nullopt;
    } catch (const db::Error& erro) {
        tx.rollbackRetaining();
        msg.show(QStringLiteral("Erro"),
                 QStringLiteral("Não foi possível importar o arquivo; nada foi gravado.\r") + erro.serverText(),
                 data::MessageSink::Icon::Error);
        return std::nullopt;
    } catch (const sys::CurrencyOverflow&) {
        tx.rollbackRetaining();
        msg.show(QStringLiteral("Erro"),
                 QStringLiteral("Um valor passa do maior valor que o sistema comporta; nada foi gravado."),
                 data::MessageSink::Icon::Error);
        return std::nullopt;
    }
    return l;
}

} // namespace bank
