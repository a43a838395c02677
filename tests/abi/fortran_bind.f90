! A soil model written in Fortran 2008 calls the engine through bind(C)
! interfaces of its own: SOLCONST (a function), SUNDOWN and DRAVLIN (30
! arguments, every one by address). The program checks a few values it can
! tell without the engine and that nothing is written behind the arrays;
! it stops with code 1 on the first failed check.
program fortran_bind
  use, intrinsic :: iso_c_binding, only: c_int32_t, c_float
  implicit none

  interface
    function solconst(d) bind(C, name="SOLCONST") result(s)
      import :: c_int32_t, c_float
      integer(c_int32_t), intent(in) :: d
      real(c_float) :: s
    end function solconst

    subroutine sundown(latitude, d, h) bind(C, name="SUNDOWN")
      import :: c_int32_t, c_float
      real(c_float), intent(in) :: latitude
      integer(c_int32_t), intent(in) :: d
      real(c_float), intent(out) :: h
    end subroutine sundown

    subroutine dravlin(ny, tempd, precd, psund, latitude, albedo, thetawp, thetafc, thetasat, &
                       theta1bar, tempav, precav, petav, aetav, psav, qfav, thetav, rfmiav, &
                       rfniav, rfdeav, rfmirav, rfmirm, petd, aetd, psd, qickd, thetad, rfmid, &
                       rfnid, rfded) bind(C, name="DRAVLIN")
      import :: c_int32_t, c_float
      integer(c_int32_t), intent(in) :: ny
      real(c_float), intent(in) :: tempd(*), precd(*), psund(*)
      real(c_float), intent(in) :: latitude, albedo, thetawp, thetafc, thetasat, theta1bar
      real(c_float), intent(inout) :: tempav(*), precav(*), petav(*), aetav(*), psav(*), qfav(*)
      real(c_float), intent(inout) :: thetav(*), rfmiav(*), rfniav(*), rfdeav(*), rfmirav(*)
      real(c_float), intent(inout) :: rfmirm(*)
      real(c_float), intent(inout) :: petd(*), aetd(*), psd(*), qickd(*), thetad(*)
      real(c_float), intent(inout) :: rfmid(*), rfnid(*), rfded(*)
    end subroutine dravlin
  end interface

  integer, parameter :: nd = 365, ng = 4
  real(c_float), parameter :: guard = -7777.25_c_float
  integer(c_int32_t) :: ny, d
  real(c_float) :: tempd(nd), precd(nd), psund(nd)
  real(c_float) :: yearly(ng + 1, 11), monthly(12 + ng), daily(nd + ng, 8)
  real(c_float) :: h, s, total
  integer :: i

  ! Outside the atmosphere on 1 January (near perihelion): 1365.4 W/m2 times
  ! 1.00011 + 0.034221 + 0.000719 = 1.035050, i.e. 1413.26 W/m2.
  d = 1
  s = solconst(d)
  call check(abs(s - 1413.26_c_float) < 0.05_c_float, "SOLCONST day 1")

  ! At the equator the sun is up close to twelve hours every day.
  d = 172
  call sundown(0.0_c_float, d, h)
  call check(abs(h - 6.0_c_float) < 0.05_c_float, "SUNDOWN at the equator")

  ! One year of mild weather; every second day 3 mm of rain.
  do i = 1, nd
    tempd(i) = 12.0_c_float
    psund(i) = 40.0_c_float
    precd(i) = merge(3.0_c_float, 0.0_c_float, mod(i, 2) == 0)
  end do
  yearly = guard
  monthly = guard
  daily = guard
  ny = 1
  call dravlin(ny, tempd, precd, psund, 52.0_c_float, 0.2_c_float, 0.12_c_float, 0.30_c_float, &
               0.45_c_float, 0.25_c_float, yearly(:, 1), yearly(:, 2), yearly(:, 3), yearly(:, 4), &
               yearly(:, 5), yearly(:, 6), yearly(:, 7), yearly(:, 8), yearly(:, 9), yearly(:, 10), &
               yearly(:, 11), monthly, daily(:, 1), daily(:, 2), daily(:, 3), daily(:, 4), &
               daily(:, 5), daily(:, 6), daily(:, 7), daily(:, 8))

  ! 182 wet days of 3 mm; the mean temperature is the constant 12 degC.
  total = 182.0_c_float * 3.0_c_float
  call check(abs(yearly(1, 2) - total) < 1.0e-3_c_float, "DRAVLIN precav")
  call check(abs(yearly(1, 1) - 12.0_c_float) < 1.0e-3_c_float, "DRAVLIN tempav")
  ! Water contents stay between empty and saturation.
  call check(all(daily(1:nd, 5) >= 0.0_c_float) .and. &
             all(daily(1:nd, 5) <= 0.45_c_float + 1.0e-6_c_float), "DRAVLIN thetad range")
  ! Actual evaporation is positive and never more than the potential one.
  call check(yearly(1, 4) > 0.0_c_float .and. yearly(1, 4) <= yearly(1, 3) + 1.0e-3_c_float, &
             "DRAVLIN aetav <= petav")
  ! Nothing behind the arrays.
  call check(all(yearly(2:, :) == guard), "guard behind the yearly arrays")
  call check(all(monthly(13:) == guard), "guard behind rfmirm")
  call check(all(daily(nd + 1:, :) == guard), "guard behind the daily arrays")
  print '(a)', "fortran bind(C) calls: ok"

contains

  subroutine check(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (.not. ok) then
      print '(2a)', "failed: ", what
      error stop 1
    end if
  end subroutine check

end program fortran_bind
