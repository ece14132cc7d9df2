{ Converts a component stream between the class library's binary form
  ("TPF0") and its text listing with Free Pascal's own streaming:
    tpfconv b2t <binary> <listing>
    tpfconv t2b <listing> <binary>
  The print tests check our band streams against it. }
program tpfconv;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

var
  Src, Dst: TFileStream;
begin
  if ParamCount <> 3 then
  begin
    WriteLn(StdErr, 'usage: tpfconv b2t|t2b <in> <out>');
    Halt(2);
  end;
  Src := TFileStream.Create(ParamStr(2), fmOpenRead);
  try
    Dst := TFileStream.Create(ParamStr(3), fmCreate);
    try
      if ParamStr(1) = 'b2t' then
        ObjectBinaryToText(Src, Dst)
      else
        ObjectTextToBinary(Src, Dst);
    finally
      Dst.Free;
    end;
  finally
    Src.Free;
  end;
end.
