#include "payroll/MovimentacaoFuncionarios.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"

namespace payroll {

namespace {

struct Atributo
{
    const char* titulo;      // "Cargo" in "Cargo de Origem"
    const char* coluna;      // VINCULOS_FUNCIONARIO column written
    const char* tabela;      // register the value names
    const char* nomeColuna;  // what the origin panel shows beside the code
    const char* lista;       // search list (F2)
    const char* descricao;   // for the messages
};

// Index = movement code; 0 unused.
const Atributo kAtributos[] = {
    {"", "", "", "", "", ""},
    {"Cargo", "CARGO", "CARGOS", "NOME", "cdsFindCargo", "cargo"},
    {"Lotação", "LOTACAO", "LOTACAO", "NOME", "cdsFindLotacao", "lotação"},
    {"Fonte", "FONTE", "FONTE", "NOME", "cdsFindFonte", "fonte"},
    {"Unidade Orçamentária", "CD_UNID_ORC", "UNID_ORC", "NOME", "cdsFindUnidOrc", "unidade orçamentária"},
    {"Departamento", "DEPARTAMENTO", "DEPARTAMENTO", "NOME", "cdsFindDepto", "departamento"},
    {"Setor", "SETOR", "SETOR", "NOME", "cdsFindSetor", "setor"},
    {"Função", "FUNCAO", "CARGOS", "NOME", "cdsFindCargo", "função"},
    {"Nível Salarial", "CD_NIVSAL", "NIVEL_SALARIO", "SALARIO", "cdsFindNivSal", "nível salarial"},
    {"Órgão", "ORGAO", "ORGAO", "NOME", "cdsFindOrgao", "órgão"},
    {"Horário", "ID_HORARIO", "HORARIOS_TRABALHO", "", "cdsFindHorario", "horário de trabalho"},
};

bool movimentoValido(int mov, bool numerado)
{
    return numerado ? (mov == movCargo || mov == movSetorNumerado) : (mov >= movCargo && mov <= movHorario);
}

// The attribute in plain terms: numbered mode's 2 is the sector.
const Atributo& atributoMov(int mov, bool numerado)
{
    if (numerado && mov == movSetorNumerado)
        return kAtributos[movSetor];
    return kAtributos[mov];
}

QString textoMov(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The sector of a number (organ, unit and sector numbers joined): code, organ,
// unit, department, name. No row: nothing.
struct SetorNumerado
{
    bool achado = false;
    db::Value codigo, orgao, unidOrc, departamento;
    QString nome;
};

SetorNumerado setorPorNumero(db::Transaction& tx, const QString& numero)
{
    SetorNumerado s;
    if (numero.isEmpty() || numero.size() > 7)
        return s;
    db::Query q(tx, QStringLiteral(
        "SELECT FIRST 1 S.CODIGO, S.CD_ORGAO, S.CD_UNID_ORC, S.CD_DEPTO, S.NOME FROM SETOR S "
        "JOIN UNID_ORC UO ON UO.CODIGO = S.CD_UNID_ORC JOIN ORGAO O ON O.CODIGO = UO.CD_ORGAO "
        "WHERE O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR = :N ORDER BY S.CODIGO"));
    q.bind(QStringLiteral("N"), numero);
    q.execute();
    if (q.next()) {
        s.achado = true;
        s.codigo = q.value(0);
        s.orgao = q.value(1);
        s.unidOrc = q.value(2);
        s.departamento = q.value(3);
        s.nome = textoMov(q.value(4));
    }
    return s;
}

} // namespace

int movimentoDaLinha(const QString& linha, bool numerado)
{
    bool ok = false;
    const int mov = linha.left(2).trimmed().toInt(&ok);
    return ok && movimentoValido(mov, numerado) ? mov : 0;
}

QString tituloOrigem(int mov, bool numerado)
{
    if (!movimentoValido(mov, numerado))
        return {};
    return QString::fromUtf8(atributoMov(mov, numerado).titulo) + QStringLiteral(" de Origem");
}

QString tituloDestino(int mov, bool numerado)
{
    if (!movimentoValido(mov, numerado))
        return {};
    return QString::fromUtf8(atributoMov(mov, numerado).titulo) + QStringLiteral(" de Destino - F2 para Pesquisar");
}

PesquisaDestino pesquisaDestino(int mov, bool numerado)
{
    if (!movimentoValido(mov, numerado))
        return {};
    if (numerado && mov == movSetorNumerado)
        return {QStringLiteral("cdsFindSetorNUM"), QStringLiteral("NUM_SETOR")};
    const Atributo& a = atributoMov(mov, numerado);
    if (!*a.lista)
        return {};
    return {QString::fromLatin1(a.lista), QStringLiteral("CODIGO")};
}

std::vector<VinculoMovimento> selecionarMovimentacao(db::Transaction& tx, const FiltroMovimentacao& filtro)
{
    data::FiltroBaseEscolhas e = filtro.escolhas;
    e.avancado = false;
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    e.funcionario.clear();
    e.unidOrc.clear();
    const data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
        "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO JOIN SETOR S ON S.CODIGO = VF.SETOR "
        "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
        "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO WHERE VF.ATIVO = 'S'");
    sql += c.sql;
    const bool periodo = filtro.admissaoInicio.isValid() && filtro.admissaoFim.isValid();
    if (periodo)
        sql += QStringLiteral(" AND VF.DAT_ADMISS BETWEEN :MV_INI AND :MV_FIM");
    sql += QStringLiteral(" ORDER BY F.NOME, VF.CARGO, VF.LOTACAO");
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    if (periodo)
        q.bind(QStringLiteral("MV_INI"), filtro.admissaoInicio).bind(QStringLiteral("MV_FIM"), filtro.admissaoFim);
    q.execute();
    std::vector<VinculoMovimento> r;
    while (q.next())
        r.push_back({textoMov(q.value(0)), textoMov(q.value(1))});
    return r;
}

QString linhaMovimento(int posicao, const VinculoMovimento& v)
{
    return QString::number(posicao).rightJustified(6, u'0') + QStringLiteral(" : ") + v.matricula + QLatin1Char('-')
           + v.nome;
}

QString valorOrigem(const FuncaoGeral::DbCtx& c, int mov, bool numerado, const QString& matricula)
{
    if (!movimentoValido(mov, numerado) || matricula.isEmpty())
        return {};
    const Atributo& a = atributoMov(mov, numerado);
    const QString coluna = QString::fromLatin1(a.coluna);
    if (mov == movHorario && !numerado) {
        const db::Value v = db::scalar(c.tx, QStringLiteral("SELECT ID_HORARIO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                       {{QStringLiteral("M"), matricula}});
        if (v.isNull())
            return {};
        return textoMov(v) + QStringLiteral(" - ") + FuncaoGeral::MostrarHorario(c, textoMov(v)).trimmed();
    }
    // Column and table come from the fixed table above, never from input.
    db::Query q(c.tx, QStringLiteral("SELECT X.CODIGO, X.%1 FROM VINCULOS_FUNCIONARIO VF JOIN %2 X ON X.CODIGO = VF.%3 "
                                     "WHERE VF.MATRICULA = :M")
                          .arg(QString::fromLatin1(a.nomeColuna), QString::fromLatin1(a.tabela), coluna));
    q.bind(QStringLiteral("M"), matricula);
    q.execute();
    if (!q.next())
        return {};
    return textoMov(q.value(0)) + QStringLiteral(" - ") + textoMov(q.value(1));
}

QString nomeDestino(const FuncaoGeral::DbCtx& c, int mov, bool numerado, const QString& destino)
{
    const QString d = destino.trimmed();
    if (!movimentoValido(mov, numerado) || d.isEmpty())
        return {};
    if (numerado && mov == movSetorNumerado)
        return setorPorNumero(c.tx, d).nome;
    switch (mov) {
    case movCargo:
    case movFuncao: return FuncaoGeral::MostrarCargo(c, d);
    case movLotacao: return FuncaoGeral::MostrarLotacao(c, d);
    case movFonte:
    case movUnidOrc: {
        // The shared datasets these lookups re-run are not needed here.
        const db::Value v = db::scalar(c.tx, QStringLiteral("SELECT NOME FROM %1 WHERE CODIGO = :C")
                                                 .arg(QString::fromLatin1(kAtributos[mov].tabela)),
                                       {{QStringLiteral("C"), FuncaoGeral::ParamInteiro(d)}});
        return textoMov(v);
    }
    case movDepartamento: return FuncaoGeral::Mostrardepto(c, d);
    case movSetor: return FuncaoGeral::MostrarSetor(c, d);
    case movNivelSalarial: return FuncaoGeral::MostrarNivelSalarial(c, d, QString());
    case movOrgao: return FuncaoGeral::MostrarOrgao(c, d);
    case movHorario: return FuncaoGeral::MostrarHorario(c, d);
    default: return {};
    }
}

DestinoMovimento resolverDestino(db::Transaction& tx, int mov, bool numerado, const QString& textoDigitado)
{
    if (!movimentoValido(mov, numerado))
        throw MovimentacaoErro(kMsgSemMovimento);
    const Atributo& a = atributoMov(mov, numerado);
    const QString descricao = QString::fromUtf8(a.descricao);
    const QString t = textoDigitado.trimmed();
    if (t.isEmpty())
        throw MovimentacaoErro(QStringLiteral("Informe o(a) %1 de destino.").arg(descricao));
    DestinoMovimento d;
    d.mov = mov;
    d.numerado = numerado;
    if (numerado && mov == movSetorNumerado) {
        const SetorNumerado s = setorPorNumero(tx, t);
        if (!s.achado)
            throw MovimentacaoErro(QStringLiteral("Não existe setor com o número \"%1\".").arg(t));
        if (s.orgao.isNull() || s.unidOrc.isNull() || s.departamento.isNull())
            throw MovimentacaoErro(
                QStringLiteral("O setor \"%1\" não tem órgão, unidade orçamentária e departamento informados.").arg(s.nome));
        d.codigo = s.codigo.toInt();
        d.orgao = s.orgao.toInt();
        d.unidOrc = s.unidOrc.toInt();
        d.departamento = s.departamento.toInt();
        return d;
    }
    const db::Value codigo = FuncaoGeral::ParamInteiro(t);
    const db::Value existe =
        codigo.isNull() ? db::Value()
                        : db::scalar(tx, QStringLiteral("SELECT CODIGO FROM %1 WHERE CODIGO = :C").arg(QString::fromLatin1(a.tabela)),
                                     {{QStringLiteral("C"), codigo}});
    if (existe.isNull())
        throw MovimentacaoErro(QStringLiteral("Não existe %1 com o código \"%2\".").arg(descricao, t));
    d.codigo = existe.toInt();
    return d;
}

void executarMovimentacao(db::Transaction& tx, const DestinoMovimento& destino, const std::vector<QString>& matriculas,
                          const ProgressoMovimento& progresso)
{
    if (!movimentoValido(destino.mov, destino.numerado))
        throw MovimentacaoErro(kMsgSemMovimento);
    const bool setorNumerado = destino.numerado && destino.mov == movSetorNumerado;
    // The posting becomes 0 only when the organ changes; every right-hand side reads the old row.
    const QString sql = setorNumerado
        ? QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET LOTACAO = CASE WHEN ORGAO IS DISTINCT FROM :O THEN 0 "
                         "ELSE LOTACAO END, ORGAO = :O, CD_UNID_ORC = :U, SETOR = :S, DEPARTAMENTO = :D "
                         "WHERE MATRICULA = :M")
        : QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET %1 = :V WHERE MATRICULA = :M")
              .arg(QString::fromLatin1(atributoMov(destino.mov, destino.numerado).coluna));
    tx.commitRetaining();
    const int total = int(matriculas.size());
    try {
        db::Query up(tx, sql);
        if (setorNumerado)
            up.bind(QStringLiteral("O"), destino.orgao)
                .bind(QStringLiteral("U"), destino.unidOrc)
                .bind(QStringLiteral("S"), destino.codigo)
                .bind(QStringLiteral("D"), destino.departamento);
        else
            up.bind(QStringLiteral("V"), destino.codigo);
        for (int i = 0; i < total; ++i) {
            const QString& m = matriculas[std::size_t(i)];
            std::int64_t alterados = 0;
            try {
                alterados = up.bind(QStringLiteral("M"), m).executeUpdate();
            } catch (...) {
                data::relancarComPrefixo(QStringLiteral("Erro na movimentação da matrícula %1:\r\r").arg(m), tx);
            }
            if (alterados != 1)
                throw MovimentacaoErro(QStringLiteral("O vínculo da matrícula %1 não existe mais.").arg(m));
            if (progresso && !progresso(i + 1, total))
                throw data::Abort();
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
}

} // namespace payroll
