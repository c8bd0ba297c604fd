#include "registers/ImportaEventosLayout.h"
#include "platform/system/InputFile.h"

#include "data/OrdemBanco.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"
#include "platform/system/Cp1252.h"
#include "platform/textfile/Reader.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <map>

namespace registers {

namespace {

int inteiro(const db::Query& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? 0 : int(v.toInt());
}

QString texto(const db::Query& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

// Characters `ini`..`fim` (1-based, both included) of the line; empty past its end.
QString cortar(const QString& linha, int ini, int fim)
{
    const int inicio = std::max(ini, 1);
    const int n = fim - inicio + 1;
    if (n <= 0 || inicio > linha.size())
        return {};
    return linha.mid(inicio - 1, n);
}

// A positional field is read only when its end is past its start.
QString campo(const QString& linha, int ini, int fim)
{
    return fim > ini ? cortar(linha, ini, fim) : QString();
}

bool separador(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}


} // namespace

std::optional<LayoutEventos> lerLayoutEventos(db::Transaction& tx, std::int64_t codigo)
{
    db::Query q(tx, QStringLiteral("SELECT * FROM LAYOUT_IMPORT_EVE WHERE CODIGO = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), db::Value(codigo));
    q.execute();
    if (!q.next())
        return std::nullopt;
    LayoutEventos l;
    l.codigo = codigo;
    l.descricao = texto(q, "DESCRICAO");
    const QString tipo = texto(q, "TIPOEVENTO");
    l.tipoEvento = tipo.isEmpty() ? QChar() : tipo.at(0);
    l.tipoLayout = inteiro(q, "TIPO_LAYOUT");
    const QString ponto = texto(q, "TIPO_PONTOFLUTUANTE");
    l.pontoFlutuante = ponto.isEmpty() ? QChar() : ponto.at(0);
    l.tipoRegVlr = texto(q, "TIPO_REG_VLR");
    l.matIni = inteiro(q, "POS_MAT_INI");
    l.matFim = inteiro(q, "POS_MAT_FIM");
    l.cpfIni = inteiro(q, "POS_CPF_INI");
    l.cpfFim = inteiro(q, "POS_CPF_FIM");
    l.refIni = inteiro(q, "POS_REF_INI");
    l.refFim = inteiro(q, "POS_REF_FIM");
    l.ref2Ini = inteiro(q, "POS_REF2_INI");
    l.ref2Fim = inteiro(q, "POS_REF2_FIM");
    l.vlrIni = inteiro(q, "POS_VLR_INI");
    l.vlrFim = inteiro(q, "POS_VLR_FIM");
    l.tipIni = inteiro(q, "POS_TIP_REG_INI");
    l.tipFim = inteiro(q, "POS_TIP_REG_FIM");
    l.colMat = inteiro(q, "COL_MAT");
    l.colCpf = inteiro(q, "COL_CPF");
    l.colRef = inteiro(q, "COL_REF");
    l.colRef2 = inteiro(q, "COL_REF2");
    l.colVlr = inteiro(q, "COL_VLR");
    l.colTipo = inteiro(q, "COL_TIPO");
    return l;
}

QStringList separarColunas(const QString& linhaInteira)
{
    // A NUL ends the text, as it always has.
    const qsizetype nul = linhaInteira.indexOf(QChar(0));
    const QString linha = nul >= 0 ? linhaInteira.left(nul) : linhaInteira;
    const qsizetype n = linha.size();
    QStringList colunas;
    qsizetype p = 0;
    while (p < n && separador(linha.at(p)))
        ++p;
    while (p < n) {
        QString s;
        if (linha.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (linha.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && linha.at(p + 1) == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += linha.at(p++);
            }
        } else {
            const qsizetype inicio = p;
            while (p < n && linha.at(p).unicode() > ' ' && linha.at(p) != QLatin1Char(';'))
                ++p;
            s = linha.mid(inicio, p - inicio);
        }
        colunas << s;
        while (p < n && separador(linha.at(p)))
            ++p;
        if (p < n && linha.at(p) == QLatin1Char(';')) {
            if (p + 1 >= n)
                colunas << QString();
            do
                ++p;
            while (p < n && separador(linha.at(p)));
        }
    }
    return colunas;
}

std::optional<sys::Currency> lerValor(const QString& textoOriginal, QChar ponto)
{
    QString t = textoOriginal.trimmed();
    if (ponto == QLatin1Char(',')) {
        t.remove(QLatin1Char('.'));
    } else if (ponto == QLatin1Char('.')) {
        t.remove(QLatin1Char(','));
    } else {
        // A whole number of cents.
        bool ok = false;
        const qlonglong centavos = t.toLongLong(&ok);
        if (!ok || t.contains(QLatin1Char(' ')) || centavos > (std::int64_t(1) << 50) || centavos < -(std::int64_t(1) << 50))
            return std::nullopt;
        return sys::Currency::fromCents(centavos);
    }
    if (t.isEmpty())
        return std::nullopt;
    // Only the chosen mark may separate the decimals.
    if (t.count(ponto) > 1 || t.contains(ponto == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',')))
        return std::nullopt;
    return sys::Currency::parse(t);
}

QString LinhaEvento::ref() const
{
    if (ref2.isEmpty())
        return ref1;
    return ref1.isEmpty() ? ref2 : ref1 + QLatin1Char('/') + ref2;
}

LeituraLinha lerLinhaLayout(const LayoutEventos& l, const QString& linha)
{
    LeituraLinha r;
    LinhaEvento& e = r.linha;
    QStringList colunas;
    const bool posicional = l.tipoLayout == 1;
    // Column 0 is a field the layout does not read.
    auto coluna = [&](int n, bool& falta) -> QString {
        if (n < 1)
            return {};
        if (n > colunas.size()) {
            falta = true;
            return {};
        }
        return colunas.at(n - 1);
    };
    bool falta = false;
    if (posicional) {
        e.tipoRegistro = cortar(linha, l.tipIni, l.tipFim);
    } else {
        colunas = separarColunas(linha);
        if (!l.tipoRegVlr.isEmpty())
            e.tipoRegistro = coluna(l.colTipo, falta);
    }
    if (!l.tipoRegVlr.isEmpty() && e.tipoRegistro != l.tipoRegVlr && !falta) {
        r.tipo = LeituraLinha::Tipo::Ignorada;
        return r;
    }
    if (posicional) {
        e.matricula = campo(linha, l.matIni, l.matFim);
        e.cpf = campo(linha, l.cpfIni, l.cpfFim);
        e.ref1 = campo(linha, l.refIni, l.refFim);
        e.ref2 = campo(linha, l.ref2Ini, l.ref2Fim);
        e.valorTexto = campo(linha, l.vlrIni, l.vlrFim);
    } else {
        e.matricula = coluna(l.colMat, falta);
        e.cpf = coluna(l.colCpf, falta);
        e.ref1 = coluna(l.colRef, falta);
        e.ref2 = coluna(l.colRef2, falta);
        e.valorTexto = coluna(l.colVlr, falta);
        if (falta) {
            r.tipo = LeituraLinha::Tipo::ColunasFaltando;
            return r;
        }
    }
    const auto v = lerValor(e.valorTexto, l.pontoFlutuante);
    if (!v) {
        r.tipo = LeituraLinha::Tipo::ValorInvalido;
        return r;
    }
    e.valor = *v;
    return r;
}

namespace {

struct Vinculo
{
    QString matricula;
    QString nome;
    calculation::BondOfRow bond;
};

struct Evento
{
    QString nome;
    QString tipo;
    QString cprov;
    QString operacao;
    QString fixo;
};

QChar primeira(const QString& s, char padrao)
{
    return s.isEmpty() ? QChar(QLatin1Char(padrao)) : s.at(0);
}

} // namespace

namespace {

ResultadoImportacao importarEventosDoArquivo(db::Transaction& tx, const LayoutEventos& layout, const QString& arquivo,
                                    std::int64_t codigoEvento, const QString& usuario, const QDate& hoje,
                                    const ImportacaoCallbacks& cb)
{
    ResultadoImportacao r;

    // The whole file first: a bad line stops before anything changes.
    QByteArray bytes;
    try {
        bytes = textfile::readWholeFile(arquivo, kMaxBytesImportaEventos);
    } catch (const textfile::Error& e) {
        r.mensagem = e.message() + QStringLiteral(" Nenhum registro foi importado.");
        return r;
    }
    // Walked in place, line by line: a list of the lines would cost 24 bytes or more for each,
    // dozens of times the file for a file of empty lines.
    std::vector<LinhaEvento> linhas;
    QString textoLinha;
    qsizetype inicio = 0;
    for (qsizetype i = 0; inicio < bytes.size(); ++i) {
        qsizetype fim = bytes.indexOf('\n', inicio);
        const qsizetype proximo = fim < 0 ? bytes.size() : fim + 1;
        if (fim < 0)
            fim = bytes.size();
        qsizetype tamanho = fim - inicio;
        if (tamanho > 0 && bytes.at(fim - 1) == '\r')
            --tamanho;
        sys::fromCp1252(bytes.constData() + inicio, tamanho, textoLinha);
        inicio = proximo;
        const LeituraLinha lida = lerLinhaLayout(layout, textoLinha);
        switch (lida.tipo) {
        case LeituraLinha::Tipo::Ignorada:
            continue;
        case LeituraLinha::Tipo::ValorInvalido:
            r.mensagem = QStringLiteral("Linha %1 do arquivo %2: o valor \"%3\" não é um número válido. "
                                        "Nenhum registro foi importado.")
                             .arg(i + 1)
                             .arg(arquivo, lida.linha.valorTexto);
            return r;
        case LeituraLinha::Tipo::ColunasFaltando:
            r.mensagem = QStringLiteral("Linha %1 do arquivo %2: a linha não tem as colunas que o layout pede. "
                                        "Nenhum registro foi importado.")
                             .arg(i + 1)
                             .arg(arquivo);
            return r;
        case LeituraLinha::Tipo::Lida:
            break;
        }
        linhas.push_back(lida.linha);
    }

    // The event, and its sign against the layout's, before any question.
    Evento ev;
    {
        db::Query q(tx, QStringLiteral("SELECT NOME, TIPO, CPROV, OPERACAO, FIXO FROM PROVENTOS WHERE CODIGO = :CODIGO"));
        q.bind(QStringLiteral("CODIGO"), db::Value(codigoEvento));
        q.execute();
        if (!q.next()) {
            r.mensagem = QStringLiteral("O evento %1 não está cadastrado.").arg(codigoEvento);
            return r;
        }
        ev = {texto(q, "NOME"), texto(q, "TIPO").trimmed(), texto(q, "CPROV"), texto(q, "OPERACAO"), texto(q, "FIXO")};
    }
    const bool provento = ev.tipo == QLatin1String("+");
    if (QChar(provento ? QLatin1Char('P') : QLatin1Char('D')) != layout.tipoEvento) {
        r.mensagem = kMsgTipoEventoLayout;
        return r;
    }
    const QString descricaoEvento = QString::number(codigoEvento) + QStringLiteral(" - ") + ev.nome;

    const QString competencia =
        db::scalar(tx, QStringLiteral("SELECT COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
    const QString ano = competencia.left(4);
    const QString mes = competencia.mid(4, 2);

    try {
        // The event's rows already in the open competence's normal payroll.
        const auto existentes = db::scalar(tx,
                                           QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = :EVENTO AND "
                                                          "ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = 'N'"),
                                           {{QStringLiteral("EVENTO"), db::Value(codigoEvento)},
                                            {QStringLiteral("ANO"), db::Value(ano)},
                                            {QStringLiteral("MES"), db::Value(mes)}})
                                    .toInt();
        if (existentes > 0 && cb.excluirExistentes
            && cb.excluirExistentes(QStringLiteral("Já existe(m) registro(s) do evento ") + ev.nome
                                    + QStringLiteral("\r                    cadastrado(s) para essa competência"
                                                     "\r                                      Deseja Excluí-los ?"))) {
            tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE CD_PROVENTO = :EVENTO AND ANO_REF = :ANO AND "
                                      "MES_REF = :MES AND TIPOFOLHA = 'N'"),
                       {{QStringLiteral("EVENTO"), db::Value(codigoEvento)},
                        {QStringLiteral("ANO"), db::Value(ano)},
                        {QStringLiteral("MES"), db::Value(mes)}});
        }

        // The bonds that may receive a row, read once: active, with a normal
        // pay row in the open competence; the first by registration wins.
        std::vector<Vinculo> vinculos;
        QHash<QString, std::size_t> porMatricula;
        QHash<QString, std::size_t> porCpf;
        {
            db::Query q(tx, QStringLiteral(
                "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.CARGO, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, VF.LOTACAO, "
                "VF.FONTE, VF.CD_UNID_ORC, VF.VINCULO, FUNC.CPF, FUNC.NOME FROM VINCULOS_FUNCIONARIO VF "
                "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA WHERE VF.ATIVO = 'S' AND EXISTS "
                "(SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :ANO AND "
                "F.MES_REF = :MES AND F.TIPOFOLHA = 'N') ORDER BY VF.MATRICULA"));
            q.bind(QStringLiteral("ANO"), db::Value(ano));
            q.bind(QStringLiteral("MES"), db::Value(mes));
            q.execute();
            auto id = [&q](const char* c) {
                const db::Value v = q.value(QString::fromLatin1(c));
                return v.isNull() ? std::int64_t(0) : v.toInt();
            };
            while (q.next()) {
                Vinculo v;
                v.matricula = texto(q, "MATRICULA");
                v.nome = texto(q, "NOME");
                v.bond.cdFunciona = id("CD_FUNCIONA");
                v.bond.cargo = id("CARGO");
                v.bond.departamento = id("DEPARTAMENTO");
                v.bond.setor = id("SETOR");
                v.bond.orgao = id("ORGAO");
                v.bond.lotacao = id("LOTACAO");
                v.bond.fonte = id("FONTE");
                v.bond.unidOrc = id("CD_UNID_ORC");
                v.bond.vinculo = id("VINCULO");
                const std::size_t i = vinculos.size();
                const QString mat = data::semBrancosFinais(v.matricula).toString();
                const QString cpf = data::semBrancosFinais(texto(q, "CPF")).toString();
                if (!mat.isEmpty() && !porMatricula.contains(mat))
                    porMatricula.insert(mat, i);
                if (!cpf.isEmpty() && !porCpf.contains(cpf))
                    porCpf.insert(cpf, i);
                vinculos.push_back(std::move(v));
            }
        }

        calculation::PayRowStore store(tx);
        const int total = int(linhas.size());
        for (int n = 0; n < total; ++n) {
            const LinhaEvento& l = linhas[std::size_t(n)];
            // An empty CPF or registration matches nothing.
            std::optional<std::size_t> achado;
            const QString cpf = data::semBrancosFinais(l.cpf).toString();
            const QString mat = data::semBrancosFinais(l.matricula).toString();
            if (!cpf.isEmpty())
                if (auto it = porCpf.constFind(cpf); it != porCpf.cend())
                    achado = *it;
            if (!mat.isEmpty())
                if (auto it = porMatricula.constFind(mat); it != porMatricula.cend())
                    achado = achado ? std::min(*achado, *it) : *it;

            EntradaImportacao e;
            e.cpf = l.cpf;
            e.valor = l.valor;
            e.status = kStatusNaoImportado;
            e.evento = descricaoEvento;
            e.ref = l.ref();
            r.totalArquivo += l.valor;
            if (achado) {
                const Vinculo& v = vinculos[*achado];
                e.matricula = v.matricula;
                e.nome = v.nome;
                calculation::PayRow row;
                row.datGerar = hoje;
                row.anoRef = ano;
                row.mesRef = mes;
                row.tipoFolha = QLatin1Char(calculation::kFolhaNormal);
                row.tipoDecimo = QLatin1Char(calculation::kDecimoNenhum);
                row.usuario = usuario;
                row.matricula = v.matricula;
                row.cdFunciona = v.bond.cdFunciona;
                row.cdCargo = v.bond.cargo;
                row.cdDepto = v.bond.departamento;
                row.cdSetor = v.bond.setor;
                row.cdOrgao = v.bond.orgao;
                row.cdLota = v.bond.lotacao;
                row.cdFonte = v.bond.fonte;
                row.cdUnidOrc = v.bond.unidOrc;
                row.vinculo = v.bond.vinculo;
                row.cdProvento = codigoEvento;
                row.cprov = ev.cprov;
                row.operacao = primeira(ev.operacao, calculation::kOperacaoValor);
                row.fixo = primeira(ev.fixo, calculation::kNaoFixo);
                row.tipoCalculo = QLatin1Char(calculation::kTipoCalculoEngine);
                row.quantidade = sys::Currency::fromUnits(1);
                row.baseCalculo = l.valor;
                row.ref = e.ref;
                row.tipoProv = QLatin1Char(provento ? calculation::kProvento : calculation::kDesconto);
                row.setValor(l.valor);
                row.acao = QLatin1Char(calculation::kAcaoCalculada);
                store.add(row);
                e.valorImportado = l.valor;
                e.status = kStatusImportado;
                r.totalImportado += l.valor;
            }
            r.entradas.push_back(std::move(e));
            if (cb.progresso && !cb.progresso(n + 1, total)) {
                tx.rollbackRetaining();
                r.entradas.clear();
                r.totalArquivo = r.totalImportado = sys::Currency();
                r.mensagem = QStringLiteral("Importação cancelada. Nenhum registro foi importado.");
                return r;
            }
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    r.concluida = true;
    return r;
}

} // namespace

ResultadoImportacao importarEventos(db::Transaction& tx, const LayoutEventos& layout, const QString& arquivo,
                                    std::int64_t codigoEvento, const QString& usuario, const QDate& hoje,
                                    const ImportacaoCallbacks& cb)
{
    // What was written is rolled back on the way out.
    return sys::refusingOnOutOfMemory(
        arquivo, [&] { return importarEventosDoArquivo(tx, layout, arquivo, codigoEvento, usuario, hoje, cb); },
        [](const QString& m) {
            ResultadoImportacao r;
            r.mensagem = m + QStringLiteral(" Nenhum registro foi importado.");
            return r;
        });
}

} // namespace registers
