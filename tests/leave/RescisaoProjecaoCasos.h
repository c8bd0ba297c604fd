#pragma once
// Rescissions on a new installation's database (its shipped events, tables
// and settings), computed as the clerk does it: the normal payroll of the
// month before the dismissal and of the dismissal's month calculated, the
// rescission record saved and "Calcular" run into the dismissal's month with
// the engine the settings choose.

#include "../calculation/InstalacaoNovaFixture.h"

#include "calculation/UCalculadorFolha.h"
#include "data/FuncaoGeral.h"
#include "calculation/UCalculosFolha.h"
#include "leave/CalculoRescisao.h"
#include "leave/Rescisao.h"

#include <QRegularExpression>

namespace rescisao_projecao {

using instalacao_nova::InstalacaoNova;

// One bond's rescission: its post's salary, admission, dismissal, kind of
// rescission and notice ('1' worked, '2' indemnified, '3' none).
struct CasoRescisao
{
    const char* salario;
    const char* admissao;
    const char* deslig;
    const char* tipo;
    const char* aviso;
};

// The dismissal code that agrees with a kind of rescission (leave::divergenciaTipoCausa).
inline QString causaDoTipo(const char* tipo)
{
    const QByteArray t(tipo);
    return QString::fromLatin1(t == "1" ? "21" : t == "3" ? "10" : t == "4" ? "70" : "11");
}

// The bond "0000001" of the case, its two months' normal payroll and its
// rescission calculated with the engine `novo` ("S" the new one, "N" the
// old); whether the run went through.
inline bool calcularRescisao(InstalacaoNova& e, const CasoRescisao& c, const char* novo)
{
    const QDate deslig = QDate::fromString(QString::fromLatin1(c.deslig), Qt::ISODate);
    const QString comp = deslig.toString(QStringLiteral("yyyyMM"));
    const QString anterior = FuncaoGeral::CompAnterior(comp);
    const QByteArray ano = comp.left(4).toLatin1(), mes = comp.mid(4, 2).toLatin1();
    const QByteArray anoAnt = anterior.left(4).toLatin1(), mesAnt = anterior.mid(4, 2).toLatin1();
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
    e.vinculo("0000001", c.salario, 1, c.admissao);
    const calculation::Motor motor = QByteArray(novo) == "S" ? calculation::Motor::Novo : calculation::Motor::Antigo;
    e.folhaNormal({"0000001"}, anoAnt.constData(), mesAnt.constData(), motor);
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C",
                 {{"D", deslig}, {"C", causaDoTipo(c.tipo)}});
    e.folhaNormal({"0000001"}, ano.constData(), mes.constData(), motor);

    db::Query q(e.tx, "INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                      "FERIAS_VENCIDAS, ANO_REF, MES_REF) SELECT GEN_ID(GEN_RESCISAO_ID, 1), MATRICULA, DATA_DESLIG, "
                      "DAT_ADMISS, :T, :A, 'N', :ANO, :MES FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001' "
                      "RETURNING CODIGO");
    q.bind("T", QString::fromLatin1(c.tipo))
        .bind("A", QString::fromLatin1(c.aviso))
        .bind("ANO", QString::fromLatin1(ano))
        .bind("MES", QString::fromLatin1(mes));
    q.execute();
    q.next();
    const std::int64_t codigo = q.value(0).toInt();
    q.close();
    e.tx.commitRetaining();

    FuncaoGeral::SqlEnv env;
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env},
                              calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                              QStringLiteral("root"), &e.mensagens};
    a.hoje = [deslig] { return deslig; };
    e.mensagens.textos.clear();
    leave::CalculoRescisao calculo(a, {});
    return calculo.calcular(*leave::lerRescisao(e.tx, codigo), QString::fromLatin1(ano), QString::fromLatin1(mes));
}

// The bond's rows of the dismissal's month by category: "amount" ("-" without
// one, "2x" for two) and "quantity" of the row.
struct LinhasDoMes
{
    InstalacaoNova& e;
    QString ano, mes;

    QString valor(const char* cprov) const
    {
        const QStringList l = e.linhas("0000001", ano.toLatin1().constData(), mes.toLatin1().constData(), 'N')
                                  .filter(QRegularExpression(QStringLiteral("^%1 ").arg(QLatin1String(cprov))));
        if (l.isEmpty())
            return QStringLiteral("-");
        if (l.size() > 1)
            return QStringLiteral("%1x").arg(l.size());
        return l.front().section(' ', 1);
    }
    QString quantidade(const char* cprov) const
    {
        return db::scalar(e.tx, "SELECT QUANTIDADE FROM FOLHA WHERE MATRICULA = '0000001' AND ANO_REF = :A AND "
                                "MES_REF = :M AND TIPOFOLHA = 'N' AND CPROV = :C",
                          {{"A", ano}, {"M", mes}, {"C", QString::fromLatin1(cprov)}})
            .toCurrency()
            .toString(0);
    }
};

} // namespace rescisao_projecao
