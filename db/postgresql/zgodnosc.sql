-- The functions, roles and rights the program's SQL expects of the database,
-- beside its tables. schema.sql runs this when it makes a database; the
-- program runs it again on a database whose level below is older than its
-- own, so every statement here must run again on what it made before, and
-- on what an earlier release made. Raise the level with every change.

-- How far the local time the stamps are written in stands from UTC, as the
-- database's getdate() reads it before this script may change the reading,
-- and when ("moment|minutes"), for the end of the script. Empty where there
-- is no getdate() yet, or no zone held: that getdate() read each session's
-- zone, the one the zone fixed below is taken from. Kept in the session,
-- not the transaction, so a script run statement by statement outside one
-- (psql) still has it at the end; a transaction that fails takes it back.
do $$
declare
  przed text := '';
begin
  if pg_catalog.to_regprocedure('public.getdate()') is not null
     and pg_catalog.to_regprocedure('public.hlv_strefa()') is not null then
    -- The reading now, not a time this transaction kept from before.
    perform pg_catalog.set_config('hlv.czas_transakcji', '', true);
    przed := pg_catalog.concat(extract(epoch from pg_catalog.clock_timestamp()), '|',
                               pg_catalog.round(extract(epoch from public.getdate()
                                 operator(pg_catalog.-) pg_catalog.timezone('UTC', pg_catalog.clock_timestamp())) / 60));
  end if;
  perform pg_catalog.set_config('hlv.czas_przed', przed, false);
end $$;

-- The zone of the server's local time, fixed when the database is made: a
-- session's own zone (a client's PGTZ, a data source's setting) moves
-- neither the stamps written nor the bounds read against them. It is the
-- zone the database's own sessions get when no client says one: the
-- role's setting in this database, the role's, the database's, the
-- server's, as the server applies them at a session's start (the zone the
-- server logs in is not it). A database made by a release without it wrote
-- its stamps in that zone. A zone fixed before is kept: the stamps are in
-- it. The zone found is left for the rest of the transaction in
-- hlv.strefa_sesji_bazy (empty where it cannot be told,
-- hlv.strefa_sesji_bazy_powod saying why), for the program to compare with
-- the one held.
do $$
declare
  strefa text;
  powod text;
begin
  -- strefa sesji bazy: od
  declare
    biezaca text := pg_catalog.current_setting('TimeZone');
    zrodlo text;
  begin
    -- What the session starts with, a client setting included, and who set it.
    perform pg_catalog.set_config('TimeZone', null, true);
    select s.setting, s.source into strefa, zrodlo from pg_catalog.pg_settings s where s.name = 'TimeZone';
    perform pg_catalog.set_config('TimeZone', biezaca, true);
    if zrodlo = 'client' then
      -- A zone from the client hides the one the server applies, and the
      -- files of the server may not hold what it read: the program learns
      -- that zone from a session of its own that brings none, and leaves it
      -- (or why it could not) for this transaction.
      strefa := nullif(pg_catalog.current_setting('hlv.strefa_serwera', true), '');
      if strefa is null then
        powod := coalesce(nullif(pg_catalog.current_setting('hlv.strefa_serwera_powod', true), ''),
                          'strefy stosowanej przez serwer nie podano');
      end if;
    end if;
  end;
  -- strefa sesji bazy: do
  perform pg_catalog.set_config('hlv.strefa_sesji_bazy', coalesce(strefa, ''), true);
  perform pg_catalog.set_config('hlv.strefa_sesji_bazy_powod', coalesce(powod, ''), true);
  if pg_catalog.to_regprocedure('public.hlv_strefa()') is not null then
    return;
  end if;
  if strefa is null then
    raise object_not_in_prerequisite_state using message = pg_catalog.format(
      'Nie można ustalić strefy czasowej znaczników czasu bazy danych: strefę sesji (%s) ustawił klient '
      '(np. zmienną PGTZ), a %s. Proszę połączyć się bez strefy klienta.', pg_catalog.current_setting('TimeZone'),
      powod);
  end if;
  execute pg_catalog.format('create function public.hlv_strefa() returns text language sql immutable as %L',
                            pg_catalog.format('select %L::text', strefa));
end
$$;

-- A moment's local time in a zone, as a session whose TimeZone is that zone
-- has it. timezone() reads a name as an abbreviation first, a fixed offset,
-- so a zone named as one (CET, EET, MET, WET) would lose its summer time.
-- A name without a digit is a zone file to the server (a POSIX rule always
-- has one) and is read as that file (":name"); no abbreviation has a digit.
-- Inlined, the zone folded once at planning.
create or replace function hlv_czas_w_strefie(strefa text, chwila timestamptz) returns timestamp
  language sql immutable as $$
  select pg_catalog.timezone(case when strefa operator(pg_catalog.~) '[0-9]' then strefa
                                  else ':' operator(pg_catalog.||) strefa end, chwila)
$$;

-- The server's local time, as the other engines' getdate(). A transaction
-- that may write takes the clock's time until it has its id, and keeps one
-- time from the first call made once it has it: the clock's time then (or
-- the time hlv_czas_zapisu() took with the id). A statement gets its id at
-- its first written row, just after that row's own call, and a block may
-- commit and begin again under one statement: neither the statement's nor
-- the transaction's start would tell when other sessions could first see it
-- open and hold their incremental reads back for it. A read asks for no id;
-- in a read-only transaction (a standby) it gets the transaction's start.
-- Kept in one SQL expression, so the planner inlines it and a call costs
-- about what the built-ins it calls cost.
create or replace function getdate() returns timestamp(3) language sql volatile as $$
  select case
    when pg_catalog.pg_current_xact_id_if_assigned() is not null then
      coalesce(nullif(pg_catalog.current_setting('hlv.czas_transakcji', true), ''),
        pg_catalog.set_config('hlv.czas_transakcji',
          pg_catalog.to_char(public.hlv_czas_w_strefie(public.hlv_strefa(), pg_catalog.clock_timestamp())::timestamp(3),
                             'YYYY-MM-DD HH24:MI:SS.MS'), true))::timestamp(3)
    when pg_catalog.current_setting('transaction_read_only') = 'on' then
      public.hlv_czas_w_strefie(public.hlv_strefa(), pg_catalog.now())::timestamp(3)
    else public.hlv_czas_w_strefie(public.hlv_strefa(), pg_catalog.clock_timestamp())::timestamp(3)
  end
$$;

-- The time a transaction is about to write as a stamp it read first. A
-- transaction without an id holds no incremental read back, so one that
-- reads the time and writes it in a later statement takes its id here, and
-- the time taken after the id stands for the rest of it (getdate() gives it
-- too). A read-only transaction (a standby) writes nothing: it reads as
-- getdate().
create or replace function hlv_czas_zapisu() returns timestamp(3) language plpgsql volatile as $$
begin
  if pg_catalog.pg_current_xact_id_if_assigned() is null
     and pg_catalog.current_setting('transaction_read_only') = 'off' then
    perform pg_catalog.pg_current_xact_id();
    perform pg_catalog.set_config('hlv.czas_transakcji',
      pg_catalog.to_char(public.hlv_czas_w_strefie(public.hlv_strefa(), pg_catalog.clock_timestamp())::timestamp(3),
                         'YYYY-MM-DD HH24:MI:SS.MS'), true);
  end if;
  return public.getdate();
end $$;

-- Where a read of the rows stamped from the given moment on must start, in
-- the local time of the stamps: its local time, or where the clock goes back
-- within the hour after it, the local time it goes back to, which no later
-- stamp undercuts. Zones change at whole minutes.
create or replace function hlv_granica_lokalna(od timestamptz) returns timestamp language sql stable as $$
  select least(public.hlv_czas_w_strefie(public.hlv_strefa(), od),
    (select pg_catalog.min(public.hlv_czas_w_strefie(public.hlv_strefa(),
                                                      pg_catalog.date_trunc('minute', od) + m * interval '1 minute'))
       from pg_catalog.generate_series(1, 60) m))
$$;

-- An archive script's SQL batch reads only. It runs through this function
-- of a role that may only read (and may not log in), inside the read-only
-- transaction its caller opens: what needs more than reading (signalling
-- other sessions, server files, statistics resets, a superuser's links) is
-- refused, and a function of that role's own cannot take up another role.
-- The batch runs in a block that is always undone, so whatever it set in
-- the session (client_encoding, search_path, time-outs) is back as it was,
-- even inside a caller's transaction that commits later. The session-level
-- advisory locks the batch took are given back, however it ended, so no
-- lock of the system's (an import, a structure change) stays with the
-- session. Members of the role may run batches; the script's runner is made
-- one.
do $$ begin
  if not exists (select from pg_roles where rolname = 'hlv_odczyt') then
    create role hlv_odczyt nologin;
  end if;
end $$;
grant usage on schema public to hlv_odczyt;
grant select on all tables in schema public to hlv_odczyt;
alter default privileges in schema public grant select on tables to hlv_odczyt;
grant hlv_odczyt to current_user;
-- The batch's own names are looked up in public, so each call of the
-- function's own is qualified: a function of public with the same name and
-- closer argument types would otherwise be called in its place.
create or replace function hlv_partia_odczytu(partia text) returns void language plpgsql security definer
  set search_path = public, pg_temp as $$
declare
  r record;
  przed text[];
  przeszla boolean := false;
begin
  select coalesce(pg_catalog.array_agg(pg_catalog.concat_ws('/', l.classid, l.objid, l.objsubid, l.mode)), '{}')
    into przed
    from pg_catalog.pg_locks l
   where l.locktype operator(pg_catalog.=) 'advisory' and l.pid operator(pg_catalog.=) pg_catalog.pg_backend_pid()
     and l.granted;
  begin
    for r in execute partia loop exit; end loop;
    przeszla := true;
    raise sqlstate 'HLV01';
  exception when others or query_canceled then
    perform public.hlv_zwolnij_blokady(przed);
    if not przeszla then
      raise;
    end if;
  end;
end $$;
-- Leaves the session's advisory locks as listed (classid/objid/objsubid/mode,
-- as pg_locks shows them): every session-level one beyond the list is given
-- back (as often as it was taken), one of the list given back is taken again.
-- A transaction-level lock refuses the release and goes with its transaction.
create or replace function hlv_zwolnij_blokady(przed text[]) returns void language plpgsql
  set search_path = pg_catalog, pg_temp as $$
declare
  k record;
  wspolna boolean;
  jeden bigint;
  a integer;
  b integer;
begin
  for k in select t.classid, t.objid, t.objsubid, t.mode, t.wziety from (
             select l.classid::bigint, l.objid::bigint, l.objsubid::integer, l.mode, true as wziety
               from pg_catalog.pg_locks l
              where l.locktype = 'advisory' and l.pid = pg_catalog.pg_backend_pid() and l.granted
                and not pg_catalog.concat_ws('/', l.classid, l.objid, l.objsubid, l.mode) = any(przed)
             union all
             select pg_catalog.split_part(p, '/', 1)::bigint, pg_catalog.split_part(p, '/', 2)::bigint,
                    pg_catalog.split_part(p, '/', 3)::integer, pg_catalog.split_part(p, '/', 4), false
               from pg_catalog.unnest(przed) p
              where not exists (select from pg_catalog.pg_locks l
                                 where l.locktype = 'advisory' and l.pid = pg_catalog.pg_backend_pid() and l.granted
                                   and pg_catalog.concat_ws('/', l.classid, l.objid, l.objsubid, l.mode) = p)) t loop
    wspolna := k.mode = 'ShareLock';
    jeden := (k.classid << 32) | k.objid;
    a := (k.classid - case when k.classid > 2147483647 then 4294967296 else 0 end)::integer;
    b := (k.objid - case when k.objid > 2147483647 then 4294967296 else 0 end)::integer;
    if not k.wziety then
      if k.objsubid = 1 and wspolna then perform pg_catalog.pg_try_advisory_lock_shared(jeden);
      elsif k.objsubid = 1 then perform pg_catalog.pg_try_advisory_lock(jeden);
      elsif wspolna then perform pg_catalog.pg_try_advisory_lock_shared(a, b);
      else perform pg_catalog.pg_try_advisory_lock(a, b);
      end if;
      continue;
    end if;
    loop
      exit when not case
        when k.objsubid = 1 and wspolna then pg_catalog.pg_advisory_unlock_shared(jeden)
        when k.objsubid = 1 then pg_catalog.pg_advisory_unlock(jeden)
        when wspolna then pg_catalog.pg_advisory_unlock_shared(a, b)
        else pg_catalog.pg_advisory_unlock(a, b) end;
    end loop;
  end loop;
end $$;
alter function hlv_partia_odczytu(text) owner to hlv_odczyt;
alter function hlv_zwolnij_blokady(text[]) owner to hlv_odczyt;
revoke all on function hlv_partia_odczytu(text) from public;
revoke all on function hlv_zwolnij_blokady(text[]) from public;
-- A database carried over from an older server lets every login create in
-- public, where its functions would be found before the built-ins by any
-- unqualified call of another login's session. Only the schema's owner
-- keeps the right.
do $$
declare
  g record;
begin
  for g in select distinct a.grantee from pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a
            where n.nspname = 'public' and a.privilege_type = 'CREATE' and a.grantee <> n.nspowner loop
    if g.grantee = 0 then
      revoke create on schema public from public cascade;
    else
      execute pg_catalog.format('revoke create on schema public from %I cascade', pg_catalog.pg_get_userbyid(g.grantee));
    end if;
  end loop;
end $$;

-- A save's mark, which tells after a failed commit whether the save was
-- stored. A transaction's id cannot tell: a server restarting after a crash
-- gives again the ids whose records it lost. The save writes a key of its
-- own in its transaction just before the commit and holds a
-- transaction-level advisory lock on the same key: while its own session
-- holds the lock the transaction is open (no lock outlives a crash), and
-- once it does not the mark is there if and only if the transaction
-- committed, as a commit is visible before its locks go. Every login sees
-- the key in pg_locks, so the key proves nothing: the mark holds the hash of
-- a secret made here, which only the save's program is given, and only the
-- secret asks for the mark or drops it. A mark another login writes under a
-- key it saw has a secret of its own, and vouches for no save.
create table if not exists hlv_znacznik_zapisu (klucz bigint not null primary key);
-- The hash of the mark's secret. A mark of an earlier level has none: only
-- the functions it was made for, which asked for the key alone and are
-- dropped here, could answer for it.
alter table hlv_znacznik_zapisu add column if not exists skrot bytea;
delete from hlv_znacznik_zapisu where skrot is null;
alter table hlv_znacznik_zapisu alter column skrot set not null;
revoke all on table hlv_znacznik_zapisu from public, hlv_odczyt;
do $$ begin
  if pg_catalog.to_regprocedure('public.hlv_oznacz_zapis(bigint)') is not null then
    drop function public.hlv_oznacz_zapis(bigint);
    drop function public.hlv_zapis_zatwierdzony(bigint);
    drop function public.hlv_usun_znaczniki_zapisu(bigint[]);
  end if;
end $$;
-- Marks a transaction that wrote (it has an id) and may commit, and gives
-- the mark's secret (hex), made here from two random uuids (244 random
-- bits), so no statement's text holds it while the save is open. Null for a
-- transaction that wrote nothing, which no commit can store. Named apart
-- from the earlier function: a copy of an earlier build that connects finds
-- no marks it knows, and saves without them.
create or replace function hlv_oznacz_zapis_sekretem(klucz bigint) returns text language plpgsql volatile
  security definer set search_path = pg_catalog, pg_temp as $$
declare
  sekret bytea := pg_catalog.uuid_send(pg_catalog.gen_random_uuid()) || pg_catalog.uuid_send(pg_catalog.gen_random_uuid());
begin
  if pg_catalog.pg_current_xact_id_if_assigned() is null
     or pg_catalog.current_setting('transaction_read_only') = 'on' then
    return null;
  end if;
  insert into public.hlv_znacznik_zapisu (klucz, skrot) values (hlv_oznacz_zapis_sekretem.klucz,
                                                                  pg_catalog.sha256(sekret));
  perform pg_catalog.pg_advisory_xact_lock(hlv_oznacz_zapis_sekretem.klucz);
  return pg_catalog.encode(sekret, 'hex');
end $$;
-- Asked once the save's transaction is over, in a statement of its own (a
-- snapshot taken after its lock went).
create or replace function hlv_zapis_zatwierdzony(klucz bigint, sekret text) returns boolean language sql stable
  security definer set search_path = pg_catalog, pg_temp as $$
  select exists (select from public.hlv_znacznik_zapisu z
                  where z.klucz = $1 and z.skrot = pg_catalog.sha256(pg_catalog.decode($2, 'hex')))
$$;
-- Drops the marks of saves whose outcome their program learnt, each by its
-- key and secret. Run outside a save: in a serializable transaction the
-- search would make concurrent saves, which insert beside it, fail one
-- another.
create or replace function hlv_usun_znaczniki_zapisu(klucze bigint[], sekrety text[]) returns integer language sql volatile
  security definer set search_path = pg_catalog, pg_temp as $$
  with u as (delete from public.hlv_znacznik_zapisu z using rows from (pg_catalog.unnest($1), pg_catalog.unnest($2)) p(klucz, sekret)
              where z.klucz = p.klucz and z.skrot = pg_catalog.sha256(pg_catalog.decode(p.sekret, 'hex'))
             returning 1)
  select pg_catalog.count(*)::integer from u
$$;
grant execute on function hlv_oznacz_zapis_sekretem(bigint), hlv_zapis_zatwierdzony(bigint, text),
  hlv_usun_znaczniki_zapisu(bigint[], text[]) to public;

-- Each change of the local time the stamps are written in that a run of
-- this script made (a zone read anew): rows stamped in the earlier reading
-- may lie above the later one's, or below it. The change begins with the
-- moment the earlier reading was measured (no stamp of the new one comes
-- earlier) and may end only after its commit (a transaction begun before
-- that may stamp in the earlier reading all through): the end is set by a
-- session that sees the change committed, unknown (null) until then.
-- Kept, so changes of later runs add up.
create table if not exists hlv_zmiana_czasu (
  poczatek timestamptz not null,
  koniec timestamptz,
  roznica interval not null
);
revoke all on table hlv_zmiana_czasu from public;
grant select on table hlv_zmiana_czasu to public;
-- Gives the changes seen committed their end; any login may call it, in a
-- read-only transaction too (which leaves them to a later session), and
-- where none waits it writes nothing. A change another session is ending
-- is passed over, not waited for: a login that calls it in a transaction
-- it keeps open stops no connection (rolled back, the end stays unknown).
create or replace function hlv_zakoncz_zmiany_czasu() returns void language plpgsql volatile
  security definer set search_path = pg_catalog, pg_temp as $$
begin
  if pg_catalog.current_setting('transaction_read_only') = 'off'
     and exists (select from public.hlv_zmiana_czasu where koniec is null) then
    update public.hlv_zmiana_czasu set koniec = pg_catalog.clock_timestamp()
     where ctid = any (array(select z.ctid from public.hlv_zmiana_czasu z where z.koniec is null
                              for update skip locked));
  end if;
end $$;
grant execute on function hlv_zakoncz_zmiany_czasu() to public;

-- Where a read must hold back for a transaction (or a statement) begun at
-- the given moment: the local time of its start, lowered where a change of
-- the reading ended after it moved the stamps forward, as it may stamp in
-- the earlier reading.
create or replace function hlv_granica_transakcji(od timestamptz) returns timestamp language sql stable as $$
  select public.hlv_granica_lokalna(od) - coalesce(
    (select pg_catalog.sum(greatest(z.roznica, interval '0')) from public.hlv_zmiana_czasu z
      where coalesce(z.koniec, 'infinity') > od), interval '0')
$$;

-- The spans of local time that a change moving the stamps back left behind:
-- a bound an earlier read took in the span (od, "do"] may lie above stamps
-- written since in the later reading, which start at od. Widened by the
-- later changes, either way, and by an hour where the clock went back
-- before the change's end; a change not known ended reaches to now.
create or replace function hlv_cofniecia_czasu() returns table (od timestamp, "do" timestamp) language sql stable as $$
  select public.hlv_granica_lokalna(z.poczatek) - p.dalej,
         public.hlv_czas_w_strefie(public.hlv_strefa(), coalesce(z.koniec, pg_catalog.clock_timestamp()))
           - z.roznica + p.dalej + interval '1 hour'
    from public.hlv_zmiana_czasu z
    cross join lateral (select coalesce(pg_catalog.sum(greatest(y.roznica, -y.roznica)), interval '0') as dalej
                          from public.hlv_zmiana_czasu y where y.poczatek > z.poczatek) p
   where z.roznica < interval '0'
$$;

-- The change this run made, measured as at its start (no change where
-- there was no reading before), recorded where there is one and left in
-- hlv.zmiana_czasu (minutes, empty for none) for the rest of the
-- transaction, for the program to say.
do $$
declare
  przed text := coalesce(pg_catalog.current_setting('hlv.czas_przed', true), '');
  minuty numeric;
begin
  perform pg_catalog.set_config('hlv.czas_przed', '', false);
  if przed <> '' then
    perform pg_catalog.set_config('hlv.czas_transakcji', '', true);
    minuty := pg_catalog.round(extract(epoch from public.getdate()
                operator(pg_catalog.-) pg_catalog.timezone('UTC', pg_catalog.clock_timestamp())) / 60)
              - pg_catalog.split_part(przed, '|', 2)::numeric;
  end if;
  if minuty <> 0 then
    insert into public.hlv_zmiana_czasu (poczatek, roznica)
      values (pg_catalog.to_timestamp(pg_catalog.split_part(przed, '|', 1)::double precision), minuty * interval '1 minute');
  end if;
  perform pg_catalog.set_config('hlv.zmiana_czasu', case when minuty <> 0 then minuty::text else '' end, true);
end $$;

-- The level of this script the database holds: the program runs the script
-- when the database holds a lower one.
create or replace function hlv_poziom_zgodnosci() returns integer language sql immutable as 'select 8';
